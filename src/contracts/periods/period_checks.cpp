// Checks of typed contract periods and of end dates against terms.
#include "src/contracts/periods/period_checks.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "src/datafile/allowed_keys.h"
#include "src/common/general_text.h"
#include "src/contracts/periods/period_arithmetic.h"
#include "src/contracts/periods/period_units.h"

namespace {

// Turns a typed count and unit text into a number and a unit code, and brings an end date into
// line with a start plus a term. PeriodCheck gets the code from PeriodUnitFromText and then judges
// the count by it. Mind the opposite results: PeriodUnitFromText accepts with -1 and refuses with
// 0, while PeriodCheck accepts with 0 and refuses with a field number. PeriodEndCheck works on a
// code and count that are already converted.
constexpr int unit_count = 5;
// Matches the size of the caption buffer in PeriodUnitText, so no caption is cut when it is copied
// here.
constexpr int text_size = 79;

// The five unit texts, fetched on first use and kept for the run.
const char (&unit_texts())[unit_count][text_size] {
  static char texts[unit_count][text_size];
  static bool fetched = false;
  if (!fetched) {
    fetched = true;
    for (int unit = 0; unit < unit_count; ++unit) {
      char code[4];
      fill_fixed_field(code, sizeof code, "%03d", unit);
      // The copy is needed because PeriodUnitText hands out one buffer that its next call
      // overwrites.
      std::snprintf(texts[unit], text_size, "%s", PeriodUnitText(code));
    }
  }
  return texts;
}

bool has(int options, int bit) { return (options & bit) != 0; }

void set_code(char* code, const char* value) {
  if (code) std::strcpy(code, value);
}

int field_number(const char* name) {
  // A null name and a result below 1 both become 0, which lets callers test for a missing field
  // and fall back.
  const int number = name ? getfieldno(name, 1) : 0;
  return number > 0 ? number : 0;
}

}  // namespace

// Tests blank first, then the unlimited text, then units 1 to 4. The code is written only on
// acceptance, so a refused text leaves the caller's code as it was.
int PeriodUnitFromText(const char* field_name, const char* unit_text, char* code, int options) {
  const auto& texts = unit_texts();
  const bool quiet = has(options, periodopt::silent);
  const char* field_text = fmsg(field_name, 0);
  if (blank(unit_text)) {
    if (has(options, periodopt::blank_allowed)) {
      set_code(code, "");
      return -1;
    }
    if (!quiet) fpopmsg("blank_unit", field_text, 0);
    return 0;
  }
  if (_scomp(unit_text, texts[0]) == 0) {
    if (has(options, periodopt::unlimited_allowed)) {
      set_code(code, "000");
      return -1;
    }
    if (!quiet) fpopmsg("unlim_unit", field_text, 0);
    return 0;
  }
  for (int unit = 1; unit < unit_count; ++unit)
    if (_scomp(unit_text, texts[unit]) == 0) {
      char found[4];
      // Pads the unit to three digits, so unit 2 becomes "002".
      fill_fixed_field(found, sizeof found, "%0*d", 3, unit);
      set_code(code, found);
      return -1;
    }
  if (!quiet) {
    // The field text goes first and the accepted unit texts follow; the unlimited one is listed
    // only when the caller allows it.
    std::vector<const char*> allowed{field_text};
    for (int unit = has(options, periodopt::unlimited_allowed) ? 0 : 1; unit < unit_count; ++unit)
      allowed.push_back(texts[unit]);
    fpopmsg_list("invalid_unit", allowed);
  }
  return 0;
}

int PeriodCheck(const char* count_field, const char* unit_field, const char* count_text, double* count,
                const char* unit_text, char* code, int options) {
  // The fallback to field 1 keeps a refusal from returning 0, which would mean valid.
  const int count_no = field_number(count_field) ? field_number(count_field) : 1;
  const int unit_no = field_number(unit_field) ? field_number(unit_field) : 1;
  const char* field_text = fmsg(count_field, 0);
  const bool quiet = has(options, periodopt::silent);
  const auto refuse = [&](const char* message) {
    if (!quiet) fpopmsg(message, field_text, 0);
    return count_no;
  };
  if (!has(options, periodopt::blank_allowed) && blank(count_text) && blank(unit_text)) {
    fpopmsg("period+unit_blank", field_text, 0);
    return count_no;
  }
  char unit[4] = "";
  if (!PeriodUnitFromText(count_field, unit_text, unit, options)) return unit_no;
  // The code is stored before the count is judged, whereas the count is stored only on the paths
  // that return 0.
  set_code(code, unit);
  // A blank or unlimited unit takes no count: a typed count is refused, and otherwise 0 is stored
  // in its place.
  if (!*unit || std::strcmp(unit, "000") == 0) {
    if (!blank(count_text)) return refuse("unit_qty_not_blank");
    if (count) store_unaligned(count, 0.0);
    return 0;
  }
  if (blank(count_text)) return refuse("unit_qty_blank");
  double value = 0;
  if (numchk(count_text, &value, 0) != 0) return refuse("unit_qty_not_an_int");
  if (value == 0 && !has(options, periodopt::zero_allowed)) return refuse("unit_qty_zero");
  if (value < 0 && !has(options, periodopt::negative_allowed)) return refuse("unit_qty_negative");
  if (count) store_unaligned(count, value);
  return 0;
}

int PeriodEndCheck(const char* return_field, const char* period_field, long start, long* end, double* count,
                   char* unit) {
  int return_no = field_number(return_field);
  if (!return_no) return_no = field_number(period_field);
  if (!return_no) return_no = 1;
  if (!start || blank(unit)) return 0;
  const bool unlimited = std::strncmp(unit, "000", 3) == 0;
  long computed = 0;
  if (!unlimited) {
    // The end is the last day inside the term: a start of 100 with 30 units of "001" gives 130 - 1
    // = 129, which is 30 days counting both ends.
    computed = PeriodAdd(start, load_unaligned(count), unit) - 1;
    if (*end == 0) *end = computed;
  } else if (*end == 0) {
    return 0;
  }
  // For an unlimited term computed is still 0, so an end date that is set counts as a difference
  // here.
  if (*end == computed) return 0;
  keys_allow_only(3, 5, 7, 0);
  keys_apply();
  const char* legend = join_msgs("f3_reenter", "f5_blank_period", "f7_overwrite_end");
  const char* period_text = fmsg(period_field, 0);
  char computed_text[9];
  const char* message = unlimited ? fmsg("end_date_not_reqd", period_text, 0)
                                  : fmsg("wrong_end_date", period_text, datconv(computed_text, computed), 0);
  const int key = poplist(message, legend, 0);
  int result = 0;
  if (key == 3) {
    result = return_no;
  } else if (key == 5) {
    // F5 empties the period in the caller's data. The unit must have room for three blanks and the
    // terminator. F7 instead stores computed, which clears the end of an unlimited term. Both then
    // return 0.
    store_unaligned(count, 0.0);
    std::strcpy(unit, "   ");
  } else if (key == 7) {
    *end = computed;
  }
  *Getgotkey() = 9;
  return result;
}
