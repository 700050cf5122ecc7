// The check of a range of years and periods.
#include "src/pricing/periods/period_range.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/pricing/periods/periods.h"

namespace {

void two_digits(char* text) {
  const int value = std::atoi(text);
  std::snprintf(text, 3, value < 10 && value >= 0 ? "0%d" : "%d", value);
}

// Checks one given pair: 0, or the field of the fault. The year's periods
// are looked for first, so that a year the calendar lacks, a negative one
// too, sends the operator back to the period.
int check_pair(char* period, char* year, char* key, int year_field, int period_field) {
  two_digits(period);
  if (std::atoi(year) >= 0) two_digits(year);
  std::snprintf(key, 7, "%4d%-2.2s", full_year(std::atoi(year)), period);
  char count[3] = "";
  if (!periods_in_year(year, count)) return fpopmsg("invalid_per", 0), period_field;
  const int number = std::atoi(period);
  if (number <= 0 || number > std::atoi(count)) return fpopmsg("invalid_per", 0), period_field;
  if (std::atoi(year) < 0) return fpopmsg("invalid_year", 0), year_field;
  return 0;
}

}  // namespace

int year_period_range_check(char* from_period, char* from_year, char* from_key, char* to_period, char* to_year,
                            char* to_key) {
  const bool from_p = !blank_text(from_period, 2), from_y = !blank_text(from_year, 2);
  const bool to_p = !blank_text(to_period, 2), to_y = !blank_text(to_year, 2);
  if (from_p != from_y) return fpopmsg("err_from_year_per", 0), 1;
  if (to_p != to_y) return fpopmsg("err_to_year_per", 0), 3;
  if (from_p)
    if (const int field = check_pair(from_period, from_year, from_key, 1, 2)) return field;
  if (to_p)
    if (const int field = check_pair(to_period, to_year, to_key, 3, 4)) return field;
  if (from_p && to_p && std::strcmp(from_key, to_key) > 0) return fpopmsg("invalid_per_range", 0), 1;
  return 0;
}
