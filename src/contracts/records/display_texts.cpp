// Display texts of the numbers of charges, price categories, systems and
// activities.
#include "src/contracts/records/display_texts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/periods/period_units.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Turns numbers stored in charge, price category, system and activity rows into screen text, and
// converts days between their number and the text the forms edit. Periods go through period_text,
// which fills the count and, unless only numbers are wanted, the unit. Quantities need the format
// of their usage type first; a price category may have to fetch that type from its charge, and the
// last one fetched is kept in static storage between calls.
template <std::size_t N>
void display_texts_put(char (&text)[N], const char* value) {
  // Cuts the text to N - 1 characters and always terminates it, so a 21-byte count holds at most
  // 20 characters.
  std::snprintf(text, N, "%s", value);
}

// A zero shows blank unless its blank flag says "N" (a zero typed).
bool blank_zero(const char* flag) { return !flag || flag[0] != 'N'; }

void period_text(const contract_period& period, period_texts& texts, int numbers_only) {
  display_texts_put(texts.count, FormatBlankZero(CountFormat(), period.count, 1));
  if (!numbers_only) display_texts_put(texts.unit, PeriodUnitText(period.unit));
}

}  // namespace

void ChargeTexts(const rbcharg_rec* charge, charge_texts* texts, int numbers_only) {
  period_text(charge->charge_lag, texts->charge_lag, numbers_only);
  period_text(charge->charge_term, texts->charge_term, numbers_only);
  period_text(charge->charge_period, texts->charge_period, numbers_only);
  period_text(charge->price_period, texts->price_period, numbers_only);
  period_text(charge->invoice_lag, texts->invoice_lag, numbers_only);
  const std::string usage_format = UsageFormat(charge->usage_type);
  // A stored 0 appears as a number only when the flag is "N". The minimum and maximum below have
  // no such flag, so their zeros are blank.
  display_texts_put(texts->charge_quantity, FormatBlankZero(usage_format.c_str(), charge->charge_quantity,
                                              blank_zero(charge->charge_quantity_blank)));
  display_texts_put(texts->minimum_quantity, FormatBlankZero(usage_format.c_str(), charge->minimum_quantity, 1));
  display_texts_put(texts->maximum_quantity, FormatBlankZero(usage_format.c_str(), charge->maximum_quantity, 1));
  display_texts_put(texts->discount_percent,
      FormatBlankZero(PercentFormat(), charge->discount_percent, blank_zero(charge->discount_blank)));
}

void PriceCategoryTexts(const rbprcat_rec* category, price_category_texts* texts, const char* usage_type,
                        int numbers_only) {
  static std::string last_charge_key;
  static char last_usage_type[11];
  std::string usage = usage_type ? usage_type : "";
  if (!usage_type) {
    // The first 35 bytes of the category's key are the key of its charge; they are taken by
    // length, not up to a terminator.
    const std::string charge_key(category->key, 35);
    if (charge_key != last_charge_key) {
      rbcharg_rec charge{};
      // Emptied before the read so that a missing charge cannot inherit the usage type of the
      // previous one. The key is remembered even then, so repeated calls do not search for the
      // same missing charge again.
      last_usage_type[0] = '\0';
      if (FileGetRow(rbcharg_file, 1, charge_key.c_str(), &charge, nullptr, 0, 0))
        display_texts_put(last_usage_type, charge.usage_type);
      last_charge_key = charge_key;
    }
    usage = last_usage_type;
  }
  display_texts_put(texts->free_allowance, FormatBlankZero(UsageFormat(usage.c_str()), category->free_allowance, 1));
  period_text(category->allow_period, texts->allow_period, numbers_only);
}

void SystemWarrantyTexts(const rbinsys_rec* system, period_texts* texts, int numbers_only) {
  period_text(system->warranty_term, *texts, numbers_only);
}

void warranty_term_display(const contract_period* term, period_texts* texts) { period_text(*term, *texts, 0); }

void ActivityQuantityText(const rbact_rec* activity, char* text) {
  std::snprintf(text, 21, "%s", FormatBlankZero(UsageFormat(activity->usage_type), activity->quantity, 1));
}

std::string DayText(long day) {
  // Eight characters of "dd/mm/yy" and the terminator; a day of 0 or below leaves the text empty.
  char text[9] = "";
  if (day > 0) datconv(text, day);
  return text;
}

long DayOfText(const char* text) {
  const long day = datchk(text);
  return day > 0 ? day : 0;
}
