// The detail fields of a despatch or ship note line.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_distribution_units.h"
#include "src/despatch/notes/note_lines.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_start_up.h"
#include "src/discounts/customer_product_rows.h"
#include "src/invoicing/items/ean_codes.h"
#include "src/invoicing/items/foreign_descriptions.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/pricing/units/unit_definitions.h"

namespace {

// Turns the current order line of a note run into the named detail fields its form prints.
// set_all_fields is the way in and picks by line type: product and service lines go through
// line_fields and its helpers, a comment line yields one text, and other types add nothing. The
// values come from run.line, run.stock and run.texts, which must describe this line before the
// call; language_texts adds the foreign texts to run.texts first. The section row and its key stay
// in the run from line to line, while the line extension is cleared each time it is needed.
template <std::size_t N>
std::string note_line_fields_text(const char (&field)[N]) {
  return std::string(row_text(field));
}

// Characters of the quantity a ship note's "bolla_qty" array shows.
constexpr int bolla_digits = 14;
constexpr int customer_product_instance = 3;
constexpr int line_extension_instance = 3;
// Foreign descriptions of units are kept under this warehouse code.
constexpr const char* unit_warehouse = "dd";
// 20 characters of product and 8 of customer, so it must stay in step with the widths in the
// format that builds the key.
constexpr std::size_t customer_product_key = 28;  // product and customer

// The customer's own code and descriptions of the line's product, when
// the customer-product table has them; with legal paper the customer is
// the third party the order names.
void customer_product_fields(const note_run& run, note_fields& f) {
  char key[121];
  const char* customer = run.legal.mode && run.legal.third_party ? run.legal.header.third_party : run.header.customer;
  std::snprintf(key, sizeof key, "%-20.20s%-8.8s", run.line.product, customer);
  // Kept apart from the key buffer, which is handed to the read, so the comparison below does not
  // depend on what the read leaves in it.
  const std::string wanted(key, customer_product_key);
  opcustin_rec row{};
  // The row read may belong to another product or customer, so its first 28 key characters are
  // compared as well. The comparison starts at the product and runs on into what follows it, which
  // relies on the customer standing directly behind the product in the row. Without a match none
  // of the three fields is added.
  if (FileReadFrom(opcustin_file, customer_product_instance, 1, key, &row) <= 0 ||
      std::memcmp(row.product, wanted.data(), customer_product_key) != 0)
    return;
  f.add("cu_product", note_line_fields_text(row.customer_product));
  f.add("cu_description", note_line_fields_text(row.short_description));
  f.add("cu_ldescription", note_line_fields_text(row.long_description));
}

// When this holds, line_fields prints "serial_number" empty. The setting consulted depends on the
// print mode, OPSERANGES for a single order and OPSERANGED otherwise, and only the serial
// indicators S and P qualify.
bool note_line_fields_serial_ranges_apply(const note_run& run) {
  const char serial = run.line.serial_ind[0];
  const char* key = run.print_mode == note_mode::one_order ? "OPSERANGES" : "OPSERANGED";
  return UsingDA0431() && SysKeyYes(key, "10") && (serial == 'S' || serial == 'P');
}

// The product in the order's language and, when the document is printed
// in another language than the operator's, its unit in that language.
void language_texts(note_run& run) {
  note_line_texts& t = run.texts;
  const std::string order_language = note_line_fields_text(run.header.language_code);
  foreign_description(run.line.warehouse, run.line.product, order_language.c_str(), t.foreign_short,
                      t.foreign_long, foreign_mode::look_up, 0);
  // The company's language wins over the customer's; with neither, the text is empty and no unit
  // is looked up. The product above is looked up in the order's language whichever applies here.
  const std::string document_language = !run.company_language.empty() ? run.company_language
                                        : run.customer_language        ? order_language
                                                                       : "";
  // Emptied before the test, so a line without a document language cannot print unit texts left
  // from an earlier one.
  t.unit_short[0] = t.unit_long[0] = '\0';
  if (!document_language.empty())
    foreign_description(unit_warehouse, note_line_fields_text(run.line.unit).c_str(), document_language.c_str(), t.unit_short,
                        t.unit_long, foreign_mode::look_up, 0);
}

// The fields order documents share: the line's warehouse, analysis codes,
// package and shipping category, with its contract and excise details and
// its further product groups (DA0512) from the line's extension where those
// apply.
void shared_line_fields(note_run& run, note_fields& f) {
  run.doc_stock.stock = run.stock;
  // Cleared first because the structure is passed on below even when no read is made or no
  // extension row exists; otherwise the previous line's values would print.
  run.line_ext = opdet_xstruct{};
  if (RBInstalled() || LegalPaperIndia() || UsingDA0512()) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
    opdet_rec stored{};
    FXSelect(opdet_file, -1);
    // A line without an extension row is normal and keeps the cleared structure. Any other error
    // code goes to note_storage_failed.
    if (!FileReadx(opdet_file, line_extension_instance, -1, "D", 1, key, 0, &stored, &run.line_ext, 0, 0,
                   sizeof run.line_ext) &&
        !note_rows_ended(*Geterrcode()))
      note_storage_failed(*Geterrcode());
  }
  if (LegalPaperIndia()) line_excise_print_values(&run.line, &run.doc_stock, &run.line_ext, run.currency.value_format);
  doc_line_print_fields(&run.line, &run.doc_stock, f.counter(), &run.line_ext);
}

void stock_fields(note_run& run, note_fields& f) {
  product_ean_fields(f.counter(), run.line.warehouse, run.line.product);
  f.add("unit_weight", run.texts.unit_weight);
  f.add("line_weight", run.texts.line_weight);
  if (UsingDA0349()) f.add("line_volume", run.texts.line_volume);
  f.add("c_o_c", run.texts.coc);
}

// The line's expense and job codes, tax code and ledger accounts.
void code_fields(const opdet_rec& l, note_fields& f) {
  char name[32];
  // The first three codes sit in an array and the fourth in a field of its own, so index 3 prints
  // cost_code_4 as "expense_4". The job codes below follow the same pattern.
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "expense_%d", i + 1);
    f.add(name, i < 3 ? note_line_fields_text(l.cost_codes[i]) : note_line_fields_text(l.cost_code_4));
  }
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "job_%d", i + 1);
    f.add(name, i < 3 ? note_line_fields_text(l.project_codes[i]) : note_line_fields_text(l.project_code_4));
  }
  f.add("vat_code", note_line_fields_text(l.vat_code));
  f.add("vat_inclusive", note_line_fields_text(l.vat_ind));
  const char* accounts[4] = {l.nl_sales_ac, l.nl_stock_ac, l.nl_cost_ac, l.nl_disc_ac};
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "account_%d", i + 1);
    // The size of the sales account bounds all four, so the four account fields have to keep the
    // same width.
    f.add(name, std::string(accounts[i], strnlen(accounts[i], sizeof l.nl_sales_ac)));
  }
}

// The fields of the order section the line's original-order link names; its
// row is read again only when the section changes from the last line.
void section_line_fields(note_run& run, note_fields& f) {
  if (!UsingDA0277()) return;
  char line_key[16];
  std::snprintf(line_key, sizeof line_key, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
  char link[21] = "";
  // Here -1 means the link was found. A line without one adds no section fields and leaves the
  // remembered section alone, so a later line of that same section still needs no new read.
  if (orig_link_of_line(FileHandle(oporigx_file, line_extension_instance), line_key, link) != -1) return;
  if (link != run.section_key) {
    // Remembered before the read, so a section whose row is missing is not looked up again for
    // each of its lines.
    run.section_key = link;
    char key[121];
    // The read gets its own copy of the link, because the section code is still taken from the
    // link afterwards.
    std::snprintf(key, sizeof key, "%s", link);
    // A failed read blanks the row, so the descriptions, status and dates of the previous section
    // do not print under this one.
    if (opsect_read(1, 1, FileHandle(opsect_file, line_extension_instance), key, &run.section) != -1)
      run.section = opsect_rec{};
  }
  const opsect_rec& s = run.section;
  // The section code starts after the first ten characters of the link. It comes from the link and
  // not from the row, so it prints even when the section row is missing.
  f.add("section", std::string(link + 10, strnlen(link + 10, section_code_length)));
  char name[32];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "sect_desc%d", i + 1);
    f.add(name, note_line_fields_text(s.description[i]));
  }
  f.add("sect_status", note_line_fields_text(s.status));
  f.add("sect_prom", std::string(s.promise_date, strnlen(s.promise_date, sizeof s.promise_date)));
  f.add("sect_due", std::string(s.due_date, strnlen(s.due_date, sizeof s.due_date)));
  f.add("sect_ship", std::string(s.shipped_date, strnlen(s.shipped_date, sizeof s.shipped_date)));
}

void line_fields(note_run& run, note_fields& f) {
  const opdet_rec& l = run.line;
  const note_line_texts& t = run.texts;
  f.add("order_line_number", note_line_fields_text(l.lineno));
  f.add("product", note_line_fields_text(l.product));
  section_line_fields(run, f);
  f.add("description", note_line_fields_text(l.description2));
  f.add("short_description", note_line_fields_text(l.description));
  f.add("foreign_desc", t.foreign_long);
  f.add("foreign_short", t.foreign_short);
  f.add("ordered", t.ordered);
  f.add("back_order", t.back_order);
  f.add("bin", t.bin);
  f.add("batch", t.batch);
  f.add("batch_expiry", t.batch_expiry);
  f.add("lot", t.lot);
  f.add("serial_number", note_line_fields_serial_ranges_apply(run) ? "" : t.serial_number);
  f.add("serial_ind", note_line_fields_text(l.serial_ind));
  f.add("pgroupa", note_line_fields_text(l.analysis_a));
  f.add("pgroupb", note_line_fields_text(l.analysis_b));
  f.add("pgroupc", note_line_fields_text(l.analysis_c));
  f.add("orig_quantity", t.orig_quantity);
  f.add("quantity", t.quantity);
  if (l.line_type[0] == 'S') service_ean_fields(f.counter(), ean_type::op_service, l.warehouse, l.product);
  // One character goes into each array element, counted from 1: a quantity of "12.50" fills
  // elements 1 to 5 with 1, 2, the point, 5 and 0. Characters after the fourteenth are dropped,
  // and a shorter quantity adds no further elements.
  if (run.detail_has_bolla)
    for (int i = 0; i < bolla_digits && i < static_cast<int>(t.quantity.size()); ++i)
      f.add("bolla_qty", std::string(1, t.quantity[static_cast<std::size_t>(i)]), i + 1);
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
  // The product's selling unit replaces the line's own only for the product types P, B and b; a
  // service line always prints the unit on the line. The choice also decides which unit is
  // described in "unit_short_desc".
  const bool selling_unit = run.multi_unit == -1 && run.alt_unit &&
                            (l.line_type[0] == 'P' || l.line_type[0] == 'B' || l.line_type[0] == 'b');
  const std::string unit = selling_unit ? note_line_fields_text(run.stock.selling_unit) : note_line_fields_text(l.unit);
  if (!UsingDA0743()) f.add("unit_qty", unit);
  if (run.detail_has_unit_desc && run.stock_installed)
    f.add("unit_short_desc", unit_description_text(1, unit.c_str()));
  if (run.no_unit_conversion) {
    f.add("unit_stock", note_line_fields_text(run.stock.unit));
    f.add("stock_unit_qty", t.stock_unit_qty);
  }
  f.add("short_for_unit", t.unit_short);
  f.add("long_for_unit", t.unit_long);
  code_fields(l, f);
  f.add("nl_cat", note_line_fields_text(l.nl_cat));
  f.add("dt_vehicle_ref", note_line_fields_text(l.dt_vehicle_ref));
  customer_product_fields(run, f);
  // The field is added even when the setting is off, but then with an empty value.
  f.add("crsd", SysKeyYes("OPSHIPDATE", "10") ? note_line_fields_text(l.crsd) : "");
  shared_line_fields(run, f);
}

std::string comment_text(const opdet_rec& line) {
  const std::string short_description = note_line_fields_text(line.description);
  // A prefix test, after which the next ten characters are the reference: "Back order 000451"
  // gives " 000451", with its leading space. A text that ends right after the prefix gives an
  // empty reference. Both back-order messages are cut to 40 characters, whereas an ordinary
  // comment is returned uncut.
  if (short_description.rfind("Back order", 0) == 0) {
    const std::string reference = short_description.size() > 10 ? short_description.substr(10, 10) : "";
    return std::string(fmsg("back_order_to_follow", reference.c_str(), 0)).substr(0, 40);
  }
  // In place of a line that went whole to a back order: the reference
  // texts, product and quantity text the back-order run left on it.
  if (std::strncmp(line.analysis_code_1, "Fully back", 10) == 0)
    return std::string(fmsg("prod_full_backord", trimmed_left(trimmed_right(note_line_fields_text(line.analysis_code_2))).c_str(),
                            trimmed_left(trimmed_right(note_line_fields_text(line.product))).c_str(),
                            trimmed_left(trimmed_right(note_line_fields_text(line.description))).c_str(),
                            trimmed_left(trimmed_right(note_line_fields_text(line.line_ref))).c_str(), 0))
        .substr(0, 40);
  return note_line_fields_text(line.description2);
}

}  // namespace

void set_all_fields(note_run& run) {
  note_fields& f = run.fields;
  use_print_field(nullptr, run.forms.detail, 0, nullptr, nullptr);
  const char type = run.line.line_type[0];
  // Has to run before the switch, since line_fields prints the foreign product and unit texts this
  // call puts into run.texts.
  if (type == 'P' || type == 'B' || type == 'b' || type == 'S') language_texts(run);
  switch (run.line.line_type[0]) {
    case 'P':
    case 'B':
    case 'b':
      stock_fields(run, f);
      line_fields(run, f);
      distribution_unit_fields(run, f);
      break;
    case 'S':
      // A service line skips stock_fields, so it has no weights or volume; its EAN fields are
      // added inside line_fields instead.
      line_fields(run, f);
      distribution_unit_fields(run, f);
      break;
    case 'C':
      f.add("comment", comment_text(run.line));
      break;
    default:
      break;
  }
}
