// A despatch or ship note line's figures and its detail block.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/common/xtext/xtext_rows.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/fields/note_header_fields.h"
#include "src/despatch/notes/note_charges.h"
#include "src/despatch/notes/note_distribution_units.h"
#include "src/despatch/notes/note_lines.h"
#include "src/despatch/notes/note_pages.h"
#include "src/despatch/notes/note_run.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/queues/line_lots.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/tech_texts/tech_texts.h"

namespace {

constexpr int weight_decimals = 5;
constexpr int lot_instance = 3;
constexpr int note_line_print_unrounded = -5;

std::string note_line_print_formatted(const char* format, double value) {
  char out[64];
  std::snprintf(out, sizeof out, format, value);
  return out;
}

// Reads the decimals from the sixth character of the format, so value_format must keep the shape
// "%-20.2f", which gives 2. A one-digit width would move the digit and give a wrong count.
int note_line_print_value_decimals(const note_run& run) { return run.currency.value_format[5] - '0'; }

bool bundle_line(const opdet_rec& line) { return line.line_type[0] == 'B' || line.line_type[0] == 'b'; }
bool bundle_component(const opdet_rec& line) { return !blank_text(line.bundle_link, sizeof line.bundle_link); }

// A document-currency amount in the local currency.
double local_amount(const note_run& run, double amount) {
  // Without DA0659 the amount is multiplied by the run's rate, so 100 at 1.25 gives 125. With it
  // the global current_conversion decides, and that must already be set for this document.
  if (!UsingDA0659()) return amount * run.currency.rate;
  return currency_unconvert(amount, &current_conversion, note_line_print_unrounded);
}

// Prices are rounded before they are multiplied, so a value agrees with the printed price: a price
// rounded to 1.26 for a quantity of 3 gives 3.78, whatever digits were dropped.
void prices_and_values(note_run& run) {
  opdet_rec& l = run.line;
  note_line_texts& t = run.texts;
  const char* format = run.currency.value_format;
  const int decimals = note_line_print_value_decimals(run);
  // Callers put the quantity to print into qty_allocated beforehand, whichever rows it was
  // gathered from.
  const double quantity = l.qty_allocated;
  const double list_price = vemoround(l.list_price, decimals, 0);
  const double net_price = vemoround(l.net_price, decimals, 0);
  const double list_value = vemoround(list_price * quantity, decimals, 0);
  const double net_value = vemoround(net_price * quantity, decimals, 0);
  // These lines print an empty actual value, yet their net value is still passed to
  // line_value_for_total for the total below.
  const bool no_value = l.line_type[0] == 'b' || l.bundle_link[0] == 'B';
  // Only the shown prices change with the unit; the values stay worked out in the line's stock
  // quantity. With a factor of 12, a price of 2.50 and a quantity of 24, the price shows as 30.00
  // and the value as 60.00, which fits the 2 selling units printed.
  double shown_list_price = list_price;
  double shown_net_price = net_price;
  t.unit_weight = note_line_print_formatted("%-20.5f", l.weight);
  // The texts live in the run from line to line, so these must be emptied or a line without them
  // would show the previous line's.
  t.tran_list_price.clear();
  t.tran_price.clear();
  t.pricing_unit.clear();
  if (run.multi_unit == -1 && run.alt_unit) {
    const double factor = run.stock.selling_factor;
    t.unit_weight = note_line_print_formatted("%-20.5f", l.weight * factor);
    shown_list_price *= factor;
    shown_net_price *= factor;
  } else if (run.multi_unit == 1 && run.alt_unit) {
    t.unit_weight = note_line_print_formatted("%-20.5f", factor_convert_b(l.weight, weight_decimals, l.conv_factor, l.conv_operator));
    // Here the alternative unit's prices go into fields of their own, and list_price and
    // actual_price keep the prices before conversion. Otherwise the unit prices replace the shown
    // ones.
    if (run.picking_unit_prices) {
      t.tran_list_price = note_line_print_formatted(format, vemoround(l.unit_list_price, decimals, 0));
      t.tran_price = note_line_print_formatted(format, vemoround(l.unit_net_price, decimals, 0));
      t.pricing_unit = std::string(row_text(l.alt_unit));
    } else {
      shown_list_price = vemoround(l.unit_list_price, decimals, 0);
      shown_net_price = vemoround(l.unit_net_price, decimals, 0);
    }
  }
  t.list_price = note_line_print_formatted(format, shown_list_price);
  t.list_value = note_line_print_formatted(format, list_value);
  t.actual_price = note_line_print_formatted(format, shown_net_price);
  t.actual_value = no_value ? "" : note_line_print_formatted(format, net_value);
  // The totals grow on every call, so an order line printed as several details adds one part at a
  // time. Formatting a detail twice would count it twice.
  run.list_total += line_value_for_total(&l, list_value);
  run.actual_total += line_value_for_total(&l, net_value);
  t.loc_list_price = note_line_print_formatted(format, local_amount(run, shown_list_price));
  t.loc_list_value = note_line_print_formatted(format, local_amount(run, list_value));
  t.loc_actual_price = note_line_print_formatted(format, local_amount(run, shown_net_price));
  t.loc_actual_value = no_value ? "" : note_line_print_formatted(format, local_amount(run, net_value));
}

// The code is fitted to three characters first, so a bare "d" is compared as "d" and two blanks.
bool despatch_text_code(const char* code) {
  const std::string c = fit_text(code, 3);
  return c == "d  " || c == "di " || c == "ds ";
}

// The bundle test comes first, so a line that is itself a bundle uses the "bh" block even when it
// also has a bundle link.
const char* detail_block(const opdet_rec& line) {
  if (bundle_line(line)) return "detail_line_bh";
  if (bundle_component(line)) return "detail_line_bd";
  return "detail_line";
}

// The line's extra texts for despatch documents.
void print_extra_texts(note_run& run) {
  // Ten characters of order number and four of line number make the 14-character key the texts are
  // loaded by.
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
  LinkedList texts{};
  xtext_list_create(&texts);
  opxtxt_load(&texts, key);
  xtext_line line{};
  for (int more = list_read_seq(&texts, "F", &line); more; more = list_read_seq(&texts, "N", &line)) {
    if (!despatch_text_code(line.print_code) || blank_text(line.text, sizeof line.text)) continue;
    const std::string text(line.text, strnlen(line.text, sizeof line.text));
    // The callback clears the fields before adding the text, so it yields the same block however
    // often it is run, with none of the main detail's fields left in it.
    print_paged(run, detail_block(run.line), [&] {
      run.fields.clear();
      run.fields.add("extra_text", text);
    });
  }
  list_free(&texts);
}

// The line's lot rows, each a "detail_line" of its own.
void print_lots(note_run& run) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
  const std::string line_key(key, 14);
  oplott_rec row{};
  // The rows are read in key order from the line's key, and the walk ends at the first row whose
  // first 14 characters differ or at a failed read.
  for (bool read = FileReadFrom(oplott_file, lot_instance, 1, key, &row) > 0;
       read && std::memcmp(row.lot_key, line_key.data(), 14) == 0;
       read = FileRead(oplott_file, lot_instance, "N", 1, key, 0, &row, 0) > 0) {
    const oplott_rec lot = row;
    print_paged(run, "detail_line", [&] {
      run.fields.clear();
      run.fields.add("lot_num", std::string(row_text(lot.lot_number)));
      run.fields.add("lot_unit", note_line_print_formatted("%10.0f", lot.lot_quantity));
      run.fields.add("calc_date", std::string(row_text(lot.calc_date)));
      run.fields.add("exp_date", std::string(row_text(lot.expiry_date)));
    });
  }
}

void page_break(note_run& run) {
  run.last_page = false;
  print_tail(run);
  print_head(run);
}

// The technical text pages of the run's page list for the line's product;
// a page that fills up is continued on the next.
void print_tech(note_run& run) {
  char key[32];
  set_stock_key(key, run.line.warehouse, run.line.product);
  const char* block = bundle_line(run.line)        ? "tech_desc_line_bh"
                      : bundle_component(run.line) ? "tech_desc_line_bd"
                                                   : "tech_desc_line";
  int status = PrintTechText(key, run.options->pagedef, block);
  // Every full page is closed and a new one headed before PrintTechText is called again with the
  // same arguments.
  while (status == tech_text::page_full) {
    page_break(run);
    status = PrintTechText(key, run.options->pagedef, block);
  }
  // A page filled exactly at the end of the text is not broken here. The flag makes
  // print_line_detail break it before the next detail, so no page is started when nothing follows.
  run.tech_page_full = status == tech_text::filled_at_end;
}

}  // namespace

// The volume of one unit of the line's product.
double unit_volume(const note_run& run) {
  // If one of the three dimensions is zero the volume is zero, as it is for a service line, whose
  // stock row is emptied.
  return run.stock.dimensions[0] * run.stock.dimensions[1] * run.stock.dimensions[2];
}

// Called once for each part of a line's quantity, so the parts must add up to the line without
// overlapping.
void add_line_totals(note_run& run, double quantity) {
  const double weight = line_value_for_total(&run.line, run.line.weight * quantity);
  run.order_weight += weight;
  run.recalc_weight += weight;
  // The sum is cut to a whole number on every call: two parts that each count as 2.5 take the
  // total from 0 to 2 and then to 4.
  run.package_count = static_cast<int>(run.package_count + line_value_for_total(&run.line, quantity));
  if (UsingDA0349()) run.volume += line_value_for_total(&run.line, unit_volume(run) * quantity);
}

// Needs the line, its stock row, alt_unit, line_format and qty_allocated to be set. The quantities
// come first, and the prices and totals are settled before the detail prints from run.texts.
void format_line(note_run& run) {
  convert_quantity(run);
  const char tracing = run.stock.batch_flag[0];
  // A product with one of these flags may print a detail per batch. The ordered quantities belong
  // to the whole line, so only the first detail shows them.
  if ((tracing == 'B' || tracing == 'F') && !run.first_detail) {
    run.texts.ordered.clear();
    run.texts.orig_quantity.clear();
    run.texts.stock_unit_qty.clear();
  }
  run.texts.line_weight = note_line_print_formatted("%-20.5f", run.line.weight * run.line.qty_allocated);
  run.texts.line_volume = UsingDA0349() ? note_line_print_formatted("%-20.5f", unit_volume(run) * run.line.qty_allocated) : "";
  prices_and_values(run);
  add_distribution_totals(run);
  print_line_detail(run);
  // A service line has no technical text.
  if (run.line.line_type[0] != 'S' && !blank_text(run.options->pagedef, sizeof run.options->pagedef))
    print_tech(run);
}

// Also called directly for comment lines, which have no figures to work out. The main detail comes
// first, then the lots, the extra texts and the line's charges.
void print_line_detail(note_run& run) {
  // The flag is reset before the break so that one filled page leads to one break only.
  if (run.tech_page_full) {
    run.tech_page_full = false;
    page_break(run);
  }
  char line_key[16];
  std::snprintf(line_key, sizeof line_key, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
  // The entity names the order line only while its main block prints; it is cleared before the
  // lots and texts follow.
  run.detail_entity = line_key;
  print_paged(run, detail_block(run.line), [&] {
    // The fields are emptied, then the header's are set, then the line's, because set_all_fields
    // only adds to what is there.
    run.fields.clear();
    set_header_fields(run, run.fields, true);
    set_all_fields(run);
  });
  run.detail_entity.clear();
  if (UsingDA0740()) print_lots(run);
  if (UsingDA0720()) print_extra_texts(run);
  print_line_charge_lines(run, line_key);
  // Cleared only at the end, so format_line still sees the first detail as the first and drops the
  // ordered quantities from the next.
  run.first_detail = false;
}
