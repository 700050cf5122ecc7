// The quantity texts of a despatch or ship note line.
#include <cstdio>
#include <string>

#include "platform/core/values/numbers.h"
#include "src/pricing/units/quantity_rounding.h"
#include "src/pricing/units/line_units.h"
#include "src/despatch/notes/note_lines.h"
#include "src/despatch/notes/note_run.h"

namespace {

std::string note_line_quantities_formatted(const char* format, double value) {
  char out[64];
  std::snprintf(out, sizeof out, format, value);
  return out;
}

bool deducts_picked(const note_run& run) {
  return run.print_mode == note_mode::pick_list || run.print_mode == note_mode::reprint;
}

// What the picking list takes of the whole line: on a batch detail line
// too, not only that batch's part.
double picked(const note_run& run) { return run.line_picked >= 0 ? run.line_picked : run.line.qty_allocated; }

double not_negative(double value) { return value < 0 ? 0 : value; }

// The line's original quantity, kept when a back order took over the line:
// in the stock unit at byte 459 of the row and in the unit of sale at 499
// (the row's layout names these two by the tax amounts they once held).
double original_quantity(const opdet_rec& line) { return line.tax_amount; }
double original_unit_quantity(const opdet_rec& line) { return line.unit_tax_amount; }

// The system quantity format with its own decimals.
std::string system_quantity(const note_run& run, double value) { return note_line_quantities_formatted(run.qty_format, value); }

// A quantity in the product's despatch unit with its decimals; false when
// the conversion is refused.
bool in_despatch_unit(const note_run& run, double quantity, std::string* text, double* converted = nullptr,
                      int* decimals_out = nullptr) {
  double despatch_quantity = 0;
  int decimals = 0;
  if (!despatch_conversion_check(quantity, &despatch_quantity, &decimals, 1, &run.stock)) return false;
  char out[64];
  std::snprintf(out, sizeof out, "%-20.*f", decimals, despatch_quantity);
  *text = out;
  if (converted) *converted = despatch_quantity;
  if (decimals_out) *decimals_out = decimals;
  return true;
}

// A product line of a product despatched in packs ("D" or "B" conversion)
// in multiple-unit mode shows its quantities in the despatch unit. False
// when that does not apply or a conversion is refused.
bool despatch_unit_quantities(note_run& run) {
  const opdet_rec& l = run.line;
  const char kind = run.stock.unit_kind[0];
  if (run.multi_unit != 1 || l.line_type[0] != 'P' || (kind != 'D' && kind != 'B')) return false;
  note_line_texts& t = run.texts;
  if (!in_despatch_unit(run, l.qty_ordered, &t.ordered)) return false;
  double to_follow = l.qty_ordered - l.qty_despatched - (deducts_picked(run) ? picked(run) : 0);
  if (!in_despatch_unit(run, not_negative(to_follow), &t.back_order)) return false;
  double despatched = 0;
  int decimals = 0;
  if (!in_despatch_unit(run, l.qty_allocated, &t.quantity, &despatched, &decimals)) return false;
  run.bolla_total += despatched;
  if (decimals > run.bolla_decimals) run.bolla_decimals = decimals;
  if (original_quantity(l) > 0 && !in_despatch_unit(run, original_quantity(l), &t.orig_quantity)) return false;
  std::snprintf(run.line.unit, sizeof run.line.unit, "%.10s", run.stock.despatch_unit);
  return true;
}

void selling_unit_quantities(note_run& run) {
  const opdet_rec& l = run.line;
  const double factor = run.stock.selling_factor;
  auto per_unit = [&](double quantity) { return round_up_to_decimals(quantity / factor, run.qty_decimals); };
  note_line_texts& t = run.texts;
  t.ordered = system_quantity(run, per_unit(l.qty_ordered));
  const double to_follow =
      deducts_picked(run) ? l.qty_ordered - picked(run) - l.qty_despatched : l.qty_ordered - l.qty_despatched;
  t.back_order = system_quantity(run, not_negative(per_unit(to_follow)));
  const bool despatched = run.print_mode == note_mode::one_order && !run.cost_queues;
  t.quantity = note_line_quantities_formatted(run.line_format, per_unit(despatched ? l.qty_despatched : l.qty_allocated));
  if (original_quantity(l) > 0) t.orig_quantity = note_line_quantities_formatted(run.line_format, per_unit(original_unit_quantity(l)));
}

void alternative_unit_quantities(note_run& run) {
  const opdet_rec& l = run.line;
  note_line_texts& t = run.texts;
  t.ordered = note_line_quantities_formatted(run.line_format, l.unit_qty_ordered);
  if (run.no_unit_conversion) t.stock_unit_qty = note_line_quantities_formatted(run.line_format, l.qty_ordered);
  const double to_follow = deducts_picked(run) ? l.unit_qty_ordered - (l.unit_qty_allocated + l.unit_qty_despatched)
                                               : l.unit_qty_ordered - l.unit_qty_despatched;
  t.back_order = note_line_quantities_formatted(run.line_format, not_negative(vemoround(to_follow, run.line_decimals, 0)));
  double quantity = vemoround(l.unit_qty_despatched, run.line_decimals, 0);
  if (run.print_mode != note_mode::one_order)
    quantity = l.unit_qty_allocated;
  else if (run.cost_queues && l.qty_allocated == 0)
    quantity = 0;
  t.quantity = note_line_quantities_formatted(run.line_format, quantity);
  if (original_quantity(l) > 0) t.orig_quantity = note_line_quantities_formatted(run.line_format, original_unit_quantity(l));
}

void plain_quantities(note_run& run) {
  const opdet_rec& l = run.line;
  note_line_texts& t = run.texts;
  t.ordered = note_line_quantities_formatted(run.line_format, l.qty_ordered);
  if (run.no_unit_conversion) t.stock_unit_qty = note_line_quantities_formatted(run.line_format, l.qty_ordered);
  const double to_follow =
      deducts_picked(run) ? l.qty_ordered - picked(run) - l.qty_despatched : l.qty_ordered - l.qty_despatched;
  t.back_order = note_line_quantities_formatted(run.line_format, not_negative(to_follow));
  const bool bundle = l.line_type[0] == 'B' || l.line_type[0] == 'b';
  t.quantity = note_line_quantities_formatted(run.line_format, bundle && l.qty_despatched != 0 ? l.qty_despatched : l.qty_allocated);
  if (original_quantity(l) > 0) t.orig_quantity = note_line_quantities_formatted(run.line_format, original_quantity(l));
}

}  // namespace

void convert_quantity(note_run& run) {
  note_line_texts& t = run.texts;
  t.ordered.clear();
  t.back_order.clear();
  t.orig_quantity.clear();
  t.quantity.clear();
  t.stock_unit_qty.clear();
  if (despatch_unit_quantities(run)) return;
  if (run.line.unit[0] == '*') return;
  if (run.multi_unit == -1 && run.alt_unit && run.stock.selling_factor != 0)
    selling_unit_quantities(run);
  else if (run.multi_unit == 1 && run.alt_unit)
    alternative_unit_quantities(run);
  else
    plain_quantities(run);
  if (run.line.line_type[0] == 'P') {
    run.bolla_total += run.line.qty_allocated;
    if (run.line_decimals > run.bolla_decimals) run.bolla_decimals = run.line_decimals;
  }
}
