// The rows of a threshold charge: one rate line per band (banded) or one
// detail per band (cumulative), each band chosen by its rate-line criteria.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "src/charges/maintenance/charge_detail_rows.h"
#include "src/charges/maintenance/charge_translation.h"
#include "src/charges/maintenance/schemes/scheme_row_writes.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/pricing/units/unit_definitions.h"

namespace {

// What a threshold charge measures its bands in.
struct band_measure {
  // The initialiser in threshold_charge_write fills these members by position, and three of them
  // are adjacent bools, so a swapped order would still compile. The header is held by reference
  // and must outlive the measure.
  const cgchgsch_rec& header;
  std::string unit;          // the unit or currency of the bands
  std::string hierarchy;     // the rule's product hierarchy
  bool by_unit;              // a unit, else a currency
  bool line_level;
  bool percentage;

  // The measured quantity or value a band is compared with.
  std::string measured() const {
    // Line bands compare the line's own quantity or value; the others compare the quantity of the
    // whole hierarchy or the value of the order.
    if (line_level) return by_unit ? cg_quantity_in(unit) : cg_line_value(header, unit);
    return by_unit ? cg_hierarchy_quantity(unit, hierarchy) : cg_order_value(header, unit);
  }

  // The base of a banded charge, or of a cumulative one's percentages.
  std::string banded_formula() const {
    // Without a percentage the formula stays empty, and put_detail then passes an empty base to
    // base_row as well.
    if (!percentage) return "";
    if (line_level) return "SALESQTY*" + cg_line_price(header);
    return by_unit ? cg_hierarchy_value(unit, hierarchy) : cg_order_value(header);
  }

  // The share of the base that falls in the band of a cumulative charge.
  std::vector<std::string> cumulative_formula(double from, double to) const {
    // Closes the two parentheses that each formula below opens. With from 10 and to 50 the text
    // takes the form "((Q-10)MIN 40)", so a measure of 30 gives 20 and one of 90 gives 40. Nothing
    // here stops a negative result below from; the ">=" criterion keeps such a band out.
    const std::string cut = "-" + cg_number_text(from) + ")MIN " + cg_number_text(to - from) + ")";
    // Tested before the percentage flag, so line bands in a unit get this formula either way: the
    // part of the quantity in the band, times SALESQTY, divided by the whole quantity and priced.
    if (line_level && by_unit)
      return {"((" + cg_quantity_in(unit) + cut + "*SALESQTY", "/" + cg_quantity_in(unit) + "*" + cg_line_price(header)};
    if (!percentage) return {""};
    if (line_level) return {"((" + cg_line_value(header, unit) + cut};
    if (by_unit) {
      const std::string quantity = cg_hierarchy_quantity(unit, hierarchy);
      // The quantity in the band over the whole quantity is the share, which then scales the value
      // of the hierarchy.
      return {"((" + quantity + cut, "/" + quantity, "*(" + cg_hierarchy_value(unit, hierarchy) + ")"};
    }
    return {"((" + cg_order_value(header) + cut};
  }

  // The criteria that select the band.
  std::vector<std::string> band_criteria(double from, double to, bool banded) const {
    const std::string q = measured();
    // A cumulative band has only this lower bound, so all bands reached apply together: with bands
    // 0 to 50 and 50 to 100, a measure of 70 selects both, and their formulas take 50 and 20.
    std::vector<std::string> lines{q + ">=" + cg_bound_text(from)};
    if (!banded) return lines;
    const std::string upper = " && " + q + "<=" + cg_bound_text(to);
    // The upper bound begins with "&&" because it continues the first condition, either on the
    // same line or as a second criteria line.
    if (line_level && by_unit) lines[0] += upper;
    else lines.push_back(upper);
    return lines;
  }
};

// Left-justified and padded to ten characters, as 1500 becomes "1500.00" and three blanks, so that
// the ten-character copies below fill the whole field without a terminator.
std::string bound_field(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%-10.2f", value);
  return text;
}

}  // namespace

// Returns -1 when every row was written and 0 at the first refusal or failed write; nothing done
// before that point is undone here.
int threshold_charge_write(const std::string& charge_code, LinkedList* lines, const std::string& unit,
                           const cgchgsch_rec& header, const std::string& product_hierarchy) {
  std::vector<charge_line_rec> bands;
  charge_line_rec line{};
  // The first line with an empty value ends the bands, so lines after a gap are not written.
  for (const char* mode = "F"; list_read(lines, mode, 0, nullptr, &line) && !field_text(line.value).empty(); mode = "N")
    bands.push_back(line);
  // Both texts go into formulas and criteria. They are checked before the removal, so a refused
  // one leaves the stored rows as they were.
  if (!cg_token_part_safe(unit) || !cg_quoted_value_safe(product_hierarchy)) return 0;
  if (!charge_rows_remove(charge_code)) return 0;
  charge_line_rec first{};
  // With no bands the first line is still read for its qualifier and kind: a banded charge then
  // gets its one detail without rate lines, a cumulative one gets no rows.
  if (!bands.empty()) first = bands.front();
  else list_read(lines, "F", 0, nullptr, &first);
  const std::string qualifier = field_text(first.rate_qualifier);
  const bool banded = !flag_is(first.kind, 'C');
  const band_measure measure{header, unit, product_hierarchy, unit_exists(1, unit.c_str()) == 1,
                             flag_is(header.level, 'L'), qualifier == "PERCENTAGE"};
  if (!measure.line_level && !measure.by_unit && global_line_criteria_ensure() == 0) return 0;
  // Writes the detail, its rate code and its base under one detail number, stopping at the first
  // row that fails.
  auto put_detail = [&](int n, const char* kind) {
    cgchgdet_rec detail = detail_row(charge_code, n);
    detail.free_multiple[0] = kind[0];
    cgratcod_rec rate = rate_row(detail_key(charge_code, n), qualifier);
    unit.copy(rate.unit_flag, 6);
    const cgbascal_rec base = base_row(detail_key(charge_code, n), measure.percentage ? "TRANCURR" : "");
    return cg_row_put(cgchgdet_file, &detail) && cg_row_put(cgratcod_file, &rate) && cg_row_put(cgbascal_file, &base);
  };
  if (banded && (!put_detail(1, "T") || !formula_write(detail_key(charge_code, 1), {measure.banded_formula()})))
    return 0;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    const charge_line_rec& band = bands[i];
    if (!banded && (!put_detail(n, "C") ||
                    !formula_write(detail_key(charge_code, n), measure.cumulative_formula(band.band_low, band.band_high))))
      return 0;
    const std::string rate_code = detail_key(charge_code, banded ? 1 : n);
    cgratdet_rec rate_line = rate_line_row(rate_code, banded ? n : 1, field_text(band.value));
    bound_field(band.band_low).copy(rate_line.band_low, 10);
    bound_field(band.band_high).copy(rate_line.band_high, 10);
    // The criteria are keyed by the rate code and the sequence of the rate line, so this number
    // must be the one given to rate_line_row above.
    if (!cg_row_put(cgratdet_file, &rate_line) ||
        !criteria_write("R", std::string(rate_line.rate_code, 12) + sequence_of(banded ? n : 1),
                        measure.band_criteria(band.band_low, band.band_high, banded)))
      return 0;
  }
  return -1;
}
