// Masked number series.
#include "src/purchasing/masked_series.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/screen/popups.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/salesledger/masked_number.h"
#include "src/stock/traced/sysdir_own_row.h"

namespace {

std::string value_or(SysdirOwnRow& sysdir, const char* key, const char* fallback) {
  if (!key) return fallback;
  const std::string value = sysdir.value_of(key, nullptr);
  return value.empty() ? fallback : value;
}

int advance(const char* counter_key, const char* mask_key, const char* chars_key, char* number) {
  SysdirOwnRow sysdir;
  const std::string mask = value_or(sysdir, mask_key, "######");
  const std::string chars = value_or(sysdir, chars_key, "@#");
  if (sysdir.read_locked(counter_key, std::getenv("SLEEP") ? 0 : 1) < 0) return 0;
  sysdir_rec& row = sysdir.row();
  const std::string old = trimmed_right(std::string(row.value, strnlen(row.value, 31)));
  char next[31];
  if (old.empty()) {
    std::snprintf(next, sizeof next, "%s", mask.c_str());
    for (char* c = next; *c; ++c) {
      if (*c == chars[0]) *c = 'A';
      else if (*c == chars[1]) *c = '0';
    }
  } else {
    std::snprintf(next, sizeof next, "%s", old.c_str());
  }
  increment_masked_number(mask.c_str(), chars.c_str(), next);
  if (old == next) {
    fpopmsg("no_more_numbers", counter_key, 0);
    return 0;
  }
  char value[31];
  std::snprintf(value, sizeof value, "%-30.30s", next);
  std::memcpy(row.value, value, sizeof value);
  if (sysdir.rewrite() < 0) return 0;
  std::snprintf(number, 31, "%s", next);
  return 1;
}

}  // namespace

int next_masked_number(const char* counter_key, const char* mask_key, const char* chars_key, char* number, int) {
  number[0] = '\0';
  const bool discrete = MasterOrDA0651() != 0;
  if (discrete) FileDiscreteBegin();
  const int result = advance(counter_key, mask_key, chars_key, number);
  if (discrete) FileDiscreteCommit();
  return result;
}
