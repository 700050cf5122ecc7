// The consumer-unit and distribution-unit figures of a note's detail line
// and the distribution-unit totals of its tail.
#include "src/despatch/notes/note_distribution_units.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/common/screens/form_field_checks.h"
#include "src/common/units/alt_units.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_run.h"
#include "src/stock/rows/stock_key.h"

namespace {

// The form fields are numbered 1 to 5 and the settings OPCOMUNIT1 to OPCOMUNIT5, while the code
// counts from 0, so a loop index is always one less than the number in a name.
constexpr int unit_count = 5;
constexpr int stockxpg_file = 480;       // the product's consumer unit
constexpr int stock_extension_instance = 3;

// The five units of the company they were read for.
struct CompanyUnits {
  std::string company;
  distribution_units units{};
};

// The units are held in a static and read again only when the company name or its path changes, so
// a detail line costs no settings read. The caller gets a reference to that static, whose contents
// are replaced when the company changes; code that fills in quantities has to work on a copy, as
// in_distribution_units does.
const distribution_units& company_units() {
  static CompanyUnits held;
  const std::string company = std::string(Get_wdname()) + '\n' + Get_mdpath();
  if (held.company != company) {
    held.company = company;
    // Emptied before the new codes go in, so that no decimals or quantities of the previous
    // company stay behind.
    held.units = distribution_units{};
    for (int i = 0; i < unit_count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "OPCOMUNIT%d", i + 1);
      // Each code is cut or padded to six characters, the width over which the later blank_text
      // tests decide whether a unit is set.
      std::snprintf(held.units.units[i], sizeof held.units.units[i], "%-6.6s", SysKeyValue(name, "10"));
    }
    check_distribution_units(&held.units, nullptr);
  }
  return held.units;
}

// Takes the index from 0 and gives the name from 1: "cu_per_du_" with 0 gives "cu_per_du_1".
std::string numbered(const char* prefix, int i) { return prefix + std::to_string(i + 1); }

// One hit is enough, and the search stops there. The name list may be empty, in which case the
// five numbered fields alone decide.
bool form_has_any(const char* form, std::initializer_list<const char*> names, const char* numbered_prefix) {
  for (const char* name : names)
    if (print_field_exists(form, name)) return true;
  for (int i = 0; i < unit_count; ++i)
    if (print_field_exists(form, numbered(numbered_prefix, i).c_str())) return true;
  return false;
}

// A quantity of 0 gives an empty text, tested before rounding, so a small quantity that rounds to
// zero still prints as zeros. Otherwise the text is left-aligned over 20 characters: 2.5 with 2
// decimals gives "2.50" and sixteen blanks.
std::string quantity_text(double quantity, int decimals) {
  if (quantity == 0) return "";
  char out[32];
  std::snprintf(out, sizeof out, "%-20.*f", decimals, vemoround(quantity, decimals, 0));
  return out;
}

std::string order_of(const opdet_rec& line) { return field_text(line.order_no, 10); }

// The quantity (in the line's unit) in one unit, 0 when it has no
// conversion (logged).
double in_unit(const note_run& run, const std::string& unit, double quantity) {
  // The conversion works on a whole set of five units, so the wanted unit goes in the first place
  // and its result is read back from there.
  distribution_units one{};
  std::snprintf(one.units[0], sizeof one.units[0], "%-6.6s", unit.c_str());
  // An empty text through this format gives six blanks, so the other four places hold no unit
  // code.
  for (int i = 1; i < unit_count; ++i) std::snprintf(one.units[i], sizeof one.units[i], "%-6.6s", "");
  qty_in_alt_units(field_text(run.line.unit, 6).c_str(), quantity, run.line_decimals,
                   field_text(run.line.product, 20).c_str(), &one, order_of(run.line).c_str(), 0);
  return one.quantities[0];
}

int decimals_of(const note_run& run, const std::string& unit) {
  return unit_decimals(1, unit.c_str(), nullptr, nullptr, run.qty_decimals);
}

std::string consumer_unit_of(const note_run& run) {
  char key[121];
  set_stock_key(key, run.line.warehouse, run.line.product);
  stock_rec stored{};
  stock_xstruct extension{};
  // The extension file is selected before the read, which fetches the stock row and its extension
  // together by warehouse and product.
  FXSelect(stock_file, stockxpg_file);
  if (!FileReadx(stock_file, stock_extension_instance, -1, "D", 1, key, 0, &stored, &extension, 0, 0,
                 sizeof extension))
    return "";
  // A failed read has returned an empty text above; callers take that as a product without a
  // consumer unit and leave its figures blank.
  return field_text(extension.consumer_unit, 10);
}

// The line's despatch and ordered quantities in its own unit.
struct LineQuantities {
  double despatch;
  double ordered;
};

// Despatch and ordered quantity fall back separately: with unit_qty_allocated 0 and qty_allocated
// 24 the despatch quantity is 24, even if the ordered quantity comes from unit_qty_ordered.
LineQuantities line_quantities(const opdet_rec& line) {
  return {line.unit_qty_allocated != 0 ? line.unit_qty_allocated : line.qty_allocated,
          line.unit_qty_ordered != 0 ? line.unit_qty_ordered : line.qty_ordered};
}

// An amount of 0 gives an empty text. The number of decimals is held as a digit character, so '2'
// less '0' rounds to 2 places before the currency's own format is applied.
std::string money(const note_run& run, double amount) {
  if (amount == 0) return "";
  char out[32];
  std::snprintf(out, sizeof out, run.currency.value_format, vemoround(amount, run.currency.stock_decimals - '0', 0));
  return out;
}

// The fields are added whether or not there is a consumer unit; without one they are empty texts.
void consumer_unit_fields(note_run& run, note_fields& fields, const std::string& consumer_unit,
                          const LineQuantities& q, const distribution_units& units) {
  std::string cu_quantity, cu_order_quantity, price, list_price;
  char factors[unit_count][21] = {};
  if (!consumer_unit.empty()) {
    const int decimals = decimals_of(run, consumer_unit);
    const double despatched = in_unit(run, consumer_unit, q.despatch);
    const double ordered = in_unit(run, consumer_unit, q.ordered);
    cu_quantity = quantity_text(despatched, decimals);
    cu_order_quantity = quantity_text(ordered, decimals);
    // A price per consumer unit: the ordered value over the ordered
    // quantity in consumer units.
    const double priced = run.picking_unit_prices ? run.line.qty_ordered : q.ordered;
    // The ordered quantity is 0 here when nothing is ordered or the unit has no conversion; the
    // prices then stay blank instead of being divided by zero. For example, a net price of 2.00 on
    // 24 ordered, which make 4 consumer units, gives 2.00 * 24 / 4 = 12.00 per consumer unit.
    if (ordered != 0) {
      price = money(run, run.line.net_price * priced / ordered);
      list_price = money(run, run.line.list_price * priced / ordered);
    }
    unit_factors(consumer_unit.c_str(), nullptr, field_text(run.line.product, 20).c_str(), units.units, factors,
                 order_of(run.line).c_str(), nullptr, run.qty_decimals);
  }
  fields.add("cu_quantity", cu_quantity);
  fields.add("cu_order_quantity", cu_order_quantity);
  fields.add("price_per_cu", price);
  fields.add("lprice_per_cu", list_price);
  for (int i = 0; i < unit_count; ++i) fields.add(numbered("cu_per_du_", i).c_str(), factors[i]);
}

// Without a consumer unit a null pointer is passed on for it, not an empty text. The factors come
// back as texts, one for each company unit, in the same order as the unit codes.
void stock_unit_fields(note_run& run, note_fields& fields, const std::string& consumer_unit, const LineQuantities& q,
                       const distribution_units& units) {
  const std::string stock_unit = field_text(run.stock.unit, 6);
  char factors[unit_count][21] = {};
  char per_stock_unit[21] = "";
  unit_factors(stock_unit.c_str(), consumer_unit.empty() ? nullptr : consumer_unit.c_str(),
               field_text(run.line.product, 20).c_str(), units.units, factors, order_of(run.line).c_str(),
               per_stock_unit, run.qty_decimals);
  const int decimals = decimals_of(run, stock_unit);
  char ordered[32];
  // Formatted here and not through quantity_text, because an ordered quantity of 0 is to show as
  // zeros and not as a blank.
  std::snprintf(ordered, sizeof ordered, "%-20.*f", decimals,
                vemoround(in_unit(run, stock_unit, q.ordered), decimals, 0));
  fields.add("cu_per_stock_unit", per_stock_unit);
  fields.add("stock_unit_qty", ordered);
  for (int i = 0; i < unit_count; ++i) fields.add(numbered("stock_unit_per_du_", i).c_str(), factors[i]);
}

// The quantity (in the line's unit) in each of the company's units.
distribution_units in_distribution_units(const note_run& run, double quantity) {
  // A copy of the held units, so that this line's quantities do not end up in the static set
  // shared by the other lines.
  distribution_units units = company_units();
  qty_in_alt_units(field_text(run.line.unit, 6).c_str(), quantity, run.line_decimals,
                   field_text(run.line.product, 20).c_str(), &units, order_of(run.line).c_str(), 0);
  return units;
}

// A unit needs both a code and a quantity other than 0; add_distribution_totals uses the same
// test, so what a line leaves blank adds nothing to the totals.
bool unit_shown(const distribution_units& units, int i) {
  return !blank_text(units.units[i], 6) && units.quantities[i] != 0;
}

// The quantity in each unit on the fields of the prefix (blank without
// conversion).
void quantity_fields(const note_run& run, note_fields& fields, const char* prefix, double quantity,
                     bool convert = true) {
  // Without conversion the set is empty with quantities of 0, so the five fields are still added,
  // as empty texts.
  const distribution_units units = convert ? in_distribution_units(run, quantity) : distribution_units{};
  for (int i = 0; i < unit_count; ++i)
    fields.add(numbered(prefix, i).c_str(),
               unit_shown(units, i) ? quantity_text(units.quantities[i], units.decimals[i]) : "");
}

// The case counts: 'B' and 'b' are both stock lines, but a lower-case 'p' is not.
bool stock_line(const opdet_rec& line) {
  const char type = line.line_type[0];
  return type == 'P' || type == 'B' || type == 'b';
}

bool service_line(const opdet_rec& line) { return line.line_type[0] == 'S'; }

// Whether a service line's quantities convert: its unit must be on file,
// else the conversion would stop the print on a pop-up nobody answers.
bool service_unit_on_file(const opdet_rec& line) {
  const std::string unit = field_text(line.unit, 6);
  unit_rec row{};
  // The blank test comes first, so a line without a unit makes no lookup. The row itself is not
  // used, only whether it was found.
  return !blank_text(unit.c_str(), 6) && unit_lookup(unit.c_str(), &row, nullptr, nullptr, nullptr, nullptr) != 0;
}

// A service line has no stock or consumer units: only its despatch and
// ordered quantities in the distribution units.
void service_quantity_fields(const note_run& run, note_fields& fields) {
  const distribution_field_groups groups = distribution_field_presence(run.forms.detail);
  const LineQuantities q = line_quantities(run.line);
  const bool convert = service_unit_on_file(run.line);
  if (groups.quantity) quantity_fields(run, fields, "distribtn_unit_qty_", q.despatch, convert);
  if (groups.ordered) quantity_fields(run, fields, "distrbtn_unit_oqty_", q.ordered, convert);
}

}  // namespace

distribution_field_groups distribution_field_presence(const char* detail_form) {
  distribution_field_groups groups;
  groups.quantity = form_has_any(detail_form, {}, "distribtn_unit_qty_");
  groups.ordered = form_has_any(detail_form, {}, "distrbtn_unit_oqty_");
  groups.consumer = form_has_any(
      detail_form, {"cu_quantity", "cu_order_quantity", "cu_per_stock", "price_per_cu", "lprice_per_cu"}, "cu_per_du_");
  groups.stock = form_has_any(detail_form, {"stock_unit_quantity"}, "stock_unit_per_du_");
  return groups;
}

// Service lines leave before the unit codes are added and get quantities only; types that are
// neither service nor stock add no fields.
void distribution_unit_fields(note_run& run, note_fields& fields) {
  if (!UsingDA0743()) return;
  if (service_line(run.line)) return service_quantity_fields(run, fields);
  if (!stock_line(run.line)) return;
  const distribution_units& units = company_units();
  const std::string consumer_unit = consumer_unit_of(run);
  fields.add("despatch_unit", field_text(run.stock.despatch_unit, 6));
  fields.add("stock_unit", field_text(run.stock.unit, 6));
  // The selling unit is blank unless the run has alt_unit set.
  fields.add("sell_unit", run.alt_unit ? field_text(run.stock.selling_unit, 6) : "");
  fields.add("consumer_unit", consumer_unit);
  for (int i = 0; i < unit_count; ++i) fields.add(numbered("distribution_unit_", i).c_str(), units.units[i]);
  const distribution_field_groups groups = distribution_field_presence(run.forms.detail);
  const LineQuantities q = line_quantities(run.line);
  if (groups.consumer) consumer_unit_fields(run, fields, consumer_unit, q, units);
  if (groups.stock) stock_unit_fields(run, fields, consumer_unit, q, units);
  if (groups.quantity) quantity_fields(run, fields, "distribtn_unit_qty_", q.despatch);
  if (groups.ordered) quantity_fields(run, fields, "distrbtn_unit_oqty_", q.ordered);
}

// The line must already be in run.line, and the totals start at 0 in print_des. A second call for
// the same line would count it twice.
void add_distribution_totals(note_run& run) {
  if (!UsingDA0743() || !distribution_field_presence(run.forms.detail).quantity) return;
  // A service line is tested for its unit here as well, since its conversion needs the unit on
  // file just as the printing of the line does.
  if (!stock_line(run.line) && !(service_line(run.line) && service_unit_on_file(run.line))) return;
  const distribution_units units = in_distribution_units(run, line_quantities(run.line).despatch);
  // The sums are kept unrounded and rounded only in the tail, so a total can differ from the sum
  // of the printed figures: three lines of one third print 0.33 each at 2 decimals, but total
  // 1.00.
  for (int i = 0; i < unit_count; ++i)
    if (unit_shown(units, i)) run.distribution_totals[i] += units.quantities[i];
}

// The tail uses the detail line's field names for the codes and quantities, here with the
// document's totals. A unit that is set prints its total even when it is 0, unlike on a line.
void distribution_unit_totals(const note_run& run, note_fields& fields) {
  if (!UsingDA0743()) return;
  const distribution_units& units = company_units();
  for (int i = 0; i < unit_count; ++i) {
    const bool set = !blank_text(units.units[i], 6);
    fields.add(numbered("distribution_unit_", i).c_str(), set ? units.units[i] : "");
    std::string total;
    if (set) {
      char out[32];
      std::snprintf(out, sizeof out, "%-20.*f", units.decimals[i],
                    vemoround(run.distribution_totals[i], units.decimals[i], 0));
      total = out;
    }
    fields.add(numbered("distribtn_unit_qty_", i).c_str(), total);
  }
}
