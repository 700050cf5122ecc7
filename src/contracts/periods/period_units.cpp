// Captions of the contract period unit codes.
#include "src/contracts/periods/period_units.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "src/datafile/upper_calls.h"

const char* PeriodUnitText(const char* code) {
  static char caption[79];
  caption[0] = '\0';
  if (code && std::strncmp(code, "00", 2) == 0 && code[2] >= '0' && code[2] <= '4') {
    char key[] = "period_unit_000";
    key[14] = code[2];
    std::snprintf(caption, sizeof caption, "%s", fmsg(key, 0));
  }
  return caption;
}

namespace {
// The data file layer shows a period unit column's value by this text.
[[maybe_unused]] const bool period_unit_text_registered =
    datafile_upper_calls().period_unit_text.provide(PeriodUnitText);
}  // namespace
