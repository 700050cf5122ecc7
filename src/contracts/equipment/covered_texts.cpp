// The texts of a covered-equipment row on its entry form.
#include "src/contracts/equipment/covered_texts.h"

#include <cstdio>
#include <string>

#include "src/contracts/installed/date_fields.h"
#include "src/contracts/periods/period_units.h"
#include "src/contracts/records/contract_decimals.h"

namespace {

// Turns the dates, units, counts and quantities of a covered-equipment row into the character
// buffers its entry form edits. Numbers take one path: formatted with the blank-zero rule,
// stripped of trailing blanks, then copied, cut to the size of the target array.
template <std::size_t N>
void covered_texts_put(char (&text)[N], const char* value) {
  std::snprintf(text, N, "%s", value);
}

// A number as the form edits it: without the blanks after it.
template <std::size_t N>
void figure(char (&text)[N], const char* format, double value, int blank_zero) {
  std::string shown = FormatBlankZero(format, value, blank_zero);
  // A text of blanks alone has no last non-blank character, so the erase starts at 0 and leaves
  // the field empty.
  shown.erase(shown.find_last_not_of(' ') == std::string::npos ? 0 : shown.find_last_not_of(' ') + 1);
  covered_texts_put(text, shown.c_str());
}

}  // namespace

void covered_equipment_display(const rbcoveq_rec* row, covered_equipment_texts* texts, int new_row) {
  DayToText(row->coverage_start, texts->coverage_start);
  DayToText(row->coverage_end, texts->coverage_end);
  if (!new_row) {
    covered_texts_put(texts->buy_period.unit, PeriodUnitText(row->buy_period.unit));
    covered_texts_put(texts->price_term.unit, PeriodUnitText(row->price_term.unit));
  }
  // A blank flag other than "N", an empty one included, hides a zero discount.
  figure(texts->discount_percent, PercentFormat(), row->discount_percent, row->discount_blank[0] != 'N');
  figure(texts->buy_period.count, CountFormat(), row->buy_period.count, 1);
  figure(texts->buy_usage, UsageFormat(row->buy_usage_type), row->buy_usage, 1);
  figure(texts->price_term.count, CountFormat(), row->price_term.count, 1);
  figure(texts->number_of_periods, CountFormat(), row->number_of_periods, 1);
  // The limits are formatted by the row's usage type, while the buy usage above follows its own
  // type.
  figure(texts->minimum_quantity, UsageFormat(row->usage_type), row->minimum_quantity, 1);
  figure(texts->maximum_quantity, UsageFormat(row->usage_type), row->maximum_quantity, 1);
}
