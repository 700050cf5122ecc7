// The rows of simple and part/full charges below their charge code.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "src/charges/maintenance/charge_detail_rows.h"
#include "src/charges/maintenance/charge_translation.h"
#include "src/charges/maintenance/schemes/scheme_row_writes.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"

namespace {

// Turns an accepted charge block into table rows: for each detail a rate line, a rate, the detail
// itself and a basis row, followed by the formula. A simple charge has one detail, a part/full
// charge two, and both take the detail's key as the rate code. Both writers return -1 when
// everything was written and 0 otherwise.
bool is_percentage(const std::string& qualifier) { return qualifier == "PERCENTAGE"; }

bool put_all(const cgchgdet_rec& detail, const cgratcod_rec& rate, const cgratdet_rec& rate_line,
             const cgbascal_rec& base) {
  // The chain stops at the first failed put. The detail comes after its rate and rate line, so it
  // is not put unless the rows it points to were.
  return cg_row_put(cgratdet_file, &rate_line) && cg_row_put(cgratcod_file, &rate) &&
         cg_row_put(cgchgdet_file, &detail) && cg_row_put(cgbascal_file, &base);
}

// The formula of a part/full detail (1 full, 2 part units).
std::vector<std::string> part_full_formula(const std::string& qualifier, const std::string& unit, int detail,
                                           const cgchgsch_rec& header) {
  const std::string quantity = cg_quantity_in(unit);
  const std::string suffix = detail == 1 ? "_FULL" : "_PART";
  if (!is_percentage(qualifier)) {
    if (detail == 1) return {quantity + "_FULL"};
    // Adding 0.499999 before rounding charges a started unit as a whole one: 0.25 becomes 0.749999
    // and rounds to 1, while 0 stays below one half and rounds to 0.
    return {"(" + quantity + "_PART+0.499999)ROUND 0"};
  }
  const std::string code = field_text(header.calculation_code);
  // The price a percentage applies to: the list price unless the calculation code is "C" or "D".
  // Those take off a discount divided by SALESQTY, because the discount is a total and the price
  // is per unit.
  std::string price = "*LISTPRICE";
  if (code == "C") price = "*(LISTPRICE-(ALLDISC/SALESQTY))";
  if (code == "D")
    price = "*(LISTPRICE-(AFTERDISC_\"L\"_\"" + field_text(header.after_discount_scheme) + "\"/SALESQTY))";
  // Two formula lines that read as one: the second begins with "*" and multiplies the sales
  // quantity's full or part share by the price.
  return {quantity + suffix + "/" + quantity + "*SALESQTY", price};
}

}  // namespace

int simple_charge_write(const charge_block_rec& block, const std::string& charge_code, const cgchgsch_rec& header) {
  const std::string qualifier = field_text(block.rate_qualifier);
  const std::string unit = field_text(block.unit);
  const bool per_unit = flag_is(block.per_unit, 'Y');
  // The unit becomes part of the formula text, so it is tested before any row is put.
  if (!cg_token_part_safe(unit)) return 0;
  const cgchgdet_rec detail = detail_row(charge_code, 1);
  const std::string rate_code = detail_key(charge_code, 1);
  cgratcod_rec rate = rate_row(rate_code, qualifier);
  field_text(block.per_unit).copy(rate.unit_flag, 1);
  unit.copy(rate.unit_code, sizeof rate.unit_code - 1);
  // The basis is the transaction currency for a percentage, the unit for a per-unit charge and
  // blank for a flat amount.
  const cgbascal_rec base =
      base_row(rate_code, is_percentage(qualifier) ? "TRANCURR" : per_unit ? unit : std::string());
  std::string formula;
  const bool order_level = flag_is(header.level, 'O');
  // A percentage multiplies the order value or the line value, depending on the level. A per-unit
  // charge at line level uses the quantity in that unit; the remaining cases write an empty
  // formula.
  if (is_percentage(qualifier)) formula = order_level ? cg_order_value(header) : "SALESQTY*" + cg_line_price(header);
  else if (!order_level && per_unit) formula = cg_quantity_in(unit);
  // Comes ahead of the puts, so a failure here leaves no rows of this charge behind.
  if (is_percentage(qualifier) && order_level && global_line_criteria_ensure() == 0) return 0;
  const bool written = put_all(detail, rate, rate_line_row(rate_code, 1, field_text(block.amount)), base) &&
                       formula_write(rate_code, {formula});
  return written ? -1 : 0;
}

int part_full_charge_write(const charge_block_rec& block, const std::string& charge_code,
                           const cgchgsch_rec& header) {
  const std::string qualifier = field_text(block.rate_qualifier);
  const std::string unit = field_text(block.unit);
  if (unit.empty() || !cg_token_part_safe(unit)) return 0;
  // Detail 1 takes the full value, detail 2 the part value. If detail 1 fails, detail 2 is not
  // attempted.
  for (int i = 1; i <= 2; ++i) {
    const std::string rate_code = detail_key(charge_code, i);
    cgratcod_rec rate = rate_row(rate_code, qualifier);
    // The whole code goes into unit_flag, which is where the part/full screen reads it back.
    unit.copy(rate.unit_flag, 6);
    char value[32];
    // Pads on the left, so 12.5 is stored as "12.50" after two blanks; atof skips these when the
    // screen loads it.
    std::snprintf(value, sizeof value, "%7.2f", i == 1 ? block.full : block.part);
    const cgbascal_rec base = base_row(rate_code, is_percentage(qualifier) ? "TRANCURR" : qualifier);
    if (!put_all(detail_row(charge_code, i), rate, rate_line_row(rate_code, 1, value), base) ||
        !formula_write(rate_code, part_full_formula(qualifier, unit, i, header)))
      return 0;
  }
  return -1;
}
