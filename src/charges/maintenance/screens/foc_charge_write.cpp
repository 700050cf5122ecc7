// The rows of a free-of-charge charge: one detail per free-goods line, its
// free quantity given once or per multiple of a quantity or value bought.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "src/charges/maintenance/charge_detail_rows.h"
#include "src/charges/maintenance/charge_translation.h"
#include "src/charges/maintenance/schemes/scheme_row_writes.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/stock/rows/stock_key.h"

namespace {

// The free quantity of a line, given the multiple.
std::string free_formula(const foc_terms& terms, bool line_level, const std::string& quantity) {
  // Subtracting just under a half before rounding to the nearest whole number counts full
  // multiples only. With a break of 10, 29 bought gives 2.9 - 0.499999 = 2.400001, so 2, and 20
  // gives 1.500001, also 2. The tail closes the three brackets that each case opens.
  const std::string per = "/" + cg_number_text(terms.break_quantity) + ")-0.499999)ROUND 0)*" + quantity;
  switch (terms.multiple) {
    case 'Q':
      if (line_level) return "(((" + cg_quantity_in(terms.break_unit) + per;
      return "(((" + cg_hierarchy_quantity(terms.break_unit, terms.product_hierarchy) + per;
    case 'V':
      if (line_level) return "(((SALESQTY*LISTPRICE_TRANCURR_" + terms.break_unit + per;
      return "(((LINEVALUE_TRANCURR_" + terms.break_unit + "_SUM_9001" + per;
    default:
      return quantity;
  }
}

}  // namespace

int foc_charge_write(const std::string& charge_code, LinkedList* lines, const foc_terms& terms,
                     const cgchgsch_rec& header) {
  std::vector<charge_line_rec> goods;
  charge_line_rec line{};
  // Reading ends at the first line without a quantity; foc_charge_check has already refused filled
  // lines after a blank one.
  for (const char* mode = "F"; list_read(lines, mode, 0, nullptr, &line) && !field_text(line.value).empty(); mode = "N")
    goods.push_back(line);
  // These tests come before the removal, so a refusal leaves the stored rows as they were.
  if (!cg_token_part_safe(terms.break_unit) || !cg_token_part_safe(terms.currency) ||
      !cg_quoted_value_safe(terms.product_hierarchy))
    return 0;
  // Removing all old rows first keeps details of a formerly longer list from staying behind. A 0
  // returned after this point no longer means that nothing was changed.
  if (!charge_rows_remove(charge_code)) return 0;
  const bool line_level = flag_is(header.level, 'L');
  // Only order-level texts name the LINEVALUE sums: the formula of multiple 'V' and the condition
  // on the value to be reached.
  const bool uses_sums = !line_level && (!terms.currency.empty() || terms.multiple == 'V');
  if (uses_sums && global_line_criteria_ensure() == 0) return 0;
  const std::string break_text = cg_number_text(terms.break_quantity);
  for (std::size_t i = 0; i < goods.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    const std::string code = detail_key(charge_code, n);
    cgchgdet_rec detail = detail_row(charge_code, n);
    detail.free_multiple[0] = terms.multiple;
    // The copy adds no closing zero and is held one short of the field, so its last byte stays as
    // detail_row left it.
    break_text.copy(detail.free_break, sizeof detail.free_break - 1);
    terms.break_unit.copy(detail.free_break_unit, 6);
    terms.product_hierarchy.copy(detail.free_hierarchy, 10);
    cgratcod_rec rate{};
    char free_product[24];
    set_stock_key(free_product, "", field_text(goods[i].product).c_str());
    code.copy(rate.rate_code, 12);
    // The free product runs on from the qualifier into the reserved bytes after it.
    std::memcpy(reinterpret_cast<char*>(&rate) + offsetof(cgratcod_rec, rate_qualifier), free_product, 22);
    cgratdet_rec rate_line = rate_line_row(code, 1, field_text(goods[i].unit));
    // The currency and the value to be reached go into the band fields, where the load of the
    // screen looks for them.
    terms.currency.copy(rate_line.band_low, 10);
    char value_break[32];
    std::snprintf(value_break, sizeof value_break, "%-9.2f", terms.value_break);
    std::string(value_break).copy(rate_line.band_high, 10);
    const cgbascal_rec base = base_row(code, "");
    // The chain stops at the first row that cannot be written.
    if (!cg_row_put(cgchgdet_file, &detail) || !cg_row_put(cgratcod_file, &rate) ||
        !cg_row_put(cgratdet_file, &rate_line) || !cg_row_put(cgbascal_file, &base) ||
        !formula_write(code, {free_formula(terms, line_level, field_text(goods[i].value))}, field_text(goods[i].value)))
      return 0;
    if (!terms.currency.empty()) {
      // The condition is written for each goods line. At line level with EUR, 50 and a calculation
      // code other than C or D it reads LISTPRICE_TRANCURR_EUR*SALESQTY>=50.00.
      const std::string value = line_level ? cg_line_value(header, terms.currency) : cg_order_value(header, terms.currency);
      if (!criteria_write("R", code + sequence_of(1), {value + ">=" + cg_number_text(terms.value_break)})) return 0;
    }
  }
  return -1;
}
