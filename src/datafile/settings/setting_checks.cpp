// Checks of MRP setting values.
#include "src/datafile/settings/setting_checks.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/output/messages.h"
#include "src/datafile/outside_calls.h"

namespace {

// The limit counts characters, not size: "9999" passes, while "10000" and also "00001" give
// greater_than_max.
constexpr std::size_t kMaxFenceDigits = 4;

void setting_checks_pop_up(const char* key, const char* argument) {
  datafile_outside_calls().pop_lines({fmsg(key, argument, 0)}, false);
}

// The fault of one fence word, or null when it is a number of up to 4 digits.
const char* fence_word_fault(const char* word) {
  for (const char* p = word; *p; ++p)
    if (*p < '0' || *p > '9') return "contains_non_digit";
  return std::strlen(word) > kMaxFenceDigits ? "greater_than_max" : nullptr;
}

}  // namespace

// Traced: "10 20" stores 10 and 20 and returns 1; "20 10" gives mrfences_invalid; "20 0" passes
// because a zero second value skips the order check; "10" alone gives two_values_needed. Numbers
// already stored stay in the outputs on a fault, and words after the second are not looked at.
int MRFenceParse(const char* key_name, char* value, int* first, int* second) {
  char* rest = nullptr;
  const char* word = strtok_r(value, " ", &rest);
  *first = 0;
  *second = 0;
  if (word == nullptr) return 1;
  const char* fault = fence_word_fault(word);
  if (fault == nullptr) {
    *first = std::atoi(word);
    word = strtok_r(nullptr, " ", &rest);
    if (word == nullptr) fault = "two_values_needed";
    else if ((fault = fence_word_fault(word)) == nullptr) {
      *second = std::atoi(word);
      if (*second != 0 && *second < *first) fault = "mrfences_invalid";
    }
  }
  if (fault == nullptr) return 1;
  setting_checks_pop_up(fault, key_name);
  return 0;
}

// A null value passes like an empty one. The "both_zero" test comes before the digit test, since
// '0' is itself an allowed digit and would otherwise go through.
bool MRReqStatCheck(const char* value, const char* other_value) {
  for (const char* p = value; p && *p; ++p) {
    if (*p == ' ') continue;
    if (*p == '0' && other_value && other_value[0] == '0') {
      datafile_outside_calls().pop_lines({fmsg("both_zero", 0)}, false);
      return false;
    }
    if (std::strchr("01234", *p) == nullptr) {
      datafile_outside_calls().pop_lines({fmsg("invalid_MRREQSTAT", 0)}, false);
      return false;
    }
  }
  return true;
}

void CBPeriodHook(int, char*) {}
