// The detail fields of a despatch or ship note line.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/messages.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_lines.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/notes/note_run.h"
#include "src/discounts/customer_product_info.h"
#include "src/pricing/units/unit_definitions.h"

namespace {

// Taking the field by array reference lets N be deduced from the row's own declaration, so a plain
// pointer does not compile here.
template <std::size_t N>
std::string text(const char (&field)[N]) {
  return std::string(row_text(field));
}

// Characters of the quantity a ship note's "bolla_qty" array shows.
constexpr int bolla_digits = 14;
constexpr int customer_product_instance = 3;
constexpr std::size_t customer_product_key = 28;  // product and customer

// The customer's own code and descriptions of the line's product, when
// the customer-product table has them.
void customer_product_fields(const note_run& run, note_fields& f) {
  // Product padded or cut to 20 characters, then customer to 8, gives the 28 characters of
  // customer_product_key.
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s%-8.8s", run.line.product, run.header.customer);
  // The wanted key is copied first because FileReadFrom is handed the buffer itself, and the test
  // below needs the key as asked for.
  const std::string wanted(key, customer_product_key);
  opcustin_rec row{};
  // A successful read is not enough: the row must match on all 28 characters. The comparison
  // starts at product and runs on into the bytes after it, so it relies on the customer following
  // product directly in the row. Without a match no "cu_" field is added, not even an empty one.
  if (FileReadFrom(opcustin_file, customer_product_instance, 1, key, &row) <= 0 ||
      std::memcmp(row.product, wanted.data(), customer_product_key) != 0)
    return;
  f.add("cu_product", text(row.customer_product));
  f.add("cu_description", text(row.short_description));
  f.add("cu_ldescription", text(row.long_description));
}

// When this holds, line_fields still adds "serial_number" but leaves it empty. The setting asked
// for depends on the print mode, so one_order notes and other documents can be switched
// separately.
bool serial_ranges_apply(const note_run& run) {
  const char serial = run.line.serial_ind[0];
  const char* key = run.print_mode == note_mode::one_order ? "OPSERANGES" : "OPSERANGED";
  return UsingDA0431() && SysKeyYes(key, "10") && (serial == 'S' || serial == 'P');
}

void stock_fields(note_run& run, note_fields& f) {
  f.add("unit_weight", run.texts.unit_weight);
  f.add("line_weight", run.texts.line_weight);
  if (UsingDA0349()) f.add("line_volume", run.texts.line_volume);
  f.add("c_o_c", run.texts.coc);
}

// Nothing is calculated here: the texts must already have been filled by convert_quantity and
// prices_and_values for this same line, and the rest comes straight from the row.
void line_fields(note_run& run, note_fields& f) {
  const opdet_rec& l = run.line;
  const note_line_texts& t = run.texts;
  f.add("order_line_number", text(l.lineno));
  f.add("product", text(l.product));
  f.add("description", text(l.description));
  f.add("short_description", text(l.description));
  f.add("ordered", t.ordered);
  f.add("back_order", t.back_order);
  f.add("bin", t.bin);
  f.add("batch", t.batch);
  f.add("batch_expiry", t.batch_expiry);
  f.add("lot", t.lot);
  f.add("serial_number", serial_ranges_apply(run) ? "" : t.serial_number);
  f.add("serial_ind", text(l.serial_ind));
  f.add("pgroupa", text(l.analysis_a));
  f.add("pgroupb", text(l.analysis_b));
  f.add("pgroupc", text(l.analysis_c));
  f.add("orig_quantity", t.orig_quantity);
  f.add("quantity", t.quantity);
  if (run.detail_has_bolla)
    for (int i = 0; i < bolla_digits && i < static_cast<int>(t.quantity.size()); ++i)
      f.add("bolla_qty", std::string(1, t.quantity[static_cast<std::size_t>(i)]), i + 1);
  // Only in this mode does prices_and_values fill these three, and then only for a line in its
  // alternative unit; otherwise they are empty.
  if (run.picking_unit_prices) {
    f.add("tran_list_price", t.tran_list_price);
    f.add("tran_price", t.tran_price);
    f.add("pricing_unit", t.pricing_unit);
  }
  f.add("list_price", t.list_price);
  f.add("list_value", t.list_value);
  f.add("actual_price", t.actual_price);
  f.add("actual_value", t.actual_value);
  f.add("loc_actual_price", t.loc_actual_price);
  f.add("loc_actual_value", t.loc_actual_value);
  f.add("loc_list_price", t.loc_list_price);
  f.add("loc_list_value", t.loc_list_value);
  // The unit must agree with the quantities and prices, which are converted by selling_factor in
  // this mode. A service line has no stock row to name a selling unit, so it keeps its own.
  const bool selling_unit = run.multi_unit == -1 && run.alt_unit &&
                            (l.line_type[0] == 'P' || l.line_type[0] == 'B' || l.line_type[0] == 'b');
  // For a product shown in its despatch unit, despatch_unit_quantities has already written that
  // unit into the line, so l.unit is right here too.
  const std::string unit = selling_unit ? text(run.stock.selling_unit) : text(l.unit);
  f.add("unit_qty", unit);
  if (run.detail_has_unit_desc && run.stock_installed)
    f.add("unit_short_desc", unit_description_text(1, unit.c_str()));
  if (run.no_unit_conversion) {
    f.add("unit_stock", text(run.stock.unit));
    f.add("stock_unit_qty", t.stock_unit_qty);
  }
  f.add("vat_code", text(l.vat_code));
  f.add("vat_inclusive", text(l.vat_ind));
  f.add("nl_cat", text(l.nl_cat));
  f.add("dt_vehicle_ref", text(l.dt_vehicle_ref));
  customer_product_fields(run, f);
  // The field is added either way, so a form that holds it gets an empty text when the setting is
  // off.
  f.add("crsd", SysKeyYes("OPSHIPDATE", "10") ? text(l.crsd) : "");
}

// A short description starting with "Back order", ten characters long, carries a reference in the
// next ten: "Back orderAB12345678" gives "AB12345678", and nothing after the prefix gives an empty
// reference. The message built from it is cut to 40 characters. Other comments print description2.
std::string comment_text(const opdet_rec& line) {
  const std::string short_description = text(line.description);
  if (short_description.rfind("Back order", 0) == 0) {
    const std::string reference = short_description.size() > 10 ? short_description.substr(10, 10) : "";
    return std::string(fmsg("back_order_to_follow", reference.c_str(), 0)).substr(0, 40);
  }
  return text(line.description2);
}

}  // namespace

// Adds to run.fields without clearing it, so the caller clears first and may already have put the
// header fields in. A service line gets no weight, volume or "c_o_c" fields, a comment line only
// its text, and an unknown type nothing.
void set_all_fields(note_run& run) {
  note_fields& f = run.fields;
  switch (run.line.line_type[0]) {
    case 'P':
    case 'B':
    case 'b':
      stock_fields(run, f);
      line_fields(run, f);
      break;
    case 'S':
      line_fields(run, f);
      break;
    case 'C':
      f.add("comment", comment_text(run.line));
      break;
    default:
      break;
  }
}
