// The automatic-creation check of a missing nominal code.
#include "src/nominal/auto_create.h"

#include <cctype>
#include <string>

#include "platform/core/dictionary/row_security.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/upper_calls.h"

namespace {

bool allows_creation(const char* flag) { return std::toupper(static_cast<unsigned char>(flag[0])) == 'Y'; }

// Reads the row of a code part by its blank-padded key; false when missing.
bool read_part(int file, const std::string& part, void* row) {
  char key[121];
  nominal_code_key(key, part.c_str());
  return FileRead(file, 1, "D", 1, key, 0, row, 0) != 0;
}

}  // namespace

int nl_auto_create_check(const char* code, int cost_centre_length, int account_length, nlcost_rec* cost_centre,
                         nlacc_rec* account, const char*) {
  static const bool automatic = SysKeyYes("NLAUTO", "00") != 0;  // held for the run
  if (!automatic || cost_centre_length == 0) return -1;
  const std::string text(code);
  const std::string centre = text.substr(0, static_cast<std::size_t>(cost_centre_length));
  const std::size_t account_start = static_cast<std::size_t>(cost_centre_length) + 1;
  const std::string account_code =
      account_start < text.size() ? text.substr(account_start, static_cast<std::size_t>(account_length)) : "";
  if (!read_part(nlcost_file, centre, cost_centre)) return -2;
  if (!allows_creation(cost_centre->auto_create)) return -3;
  if (!SecAccessCode(0, 0)) return -5;
  if (!read_part(nlacc_file, account_code, account)) return -2;
  if (!allows_creation(account->auto_create)) return -3;
  if (!SecAccessCode(0, 0)) return -4;
  return 0;
}

namespace {
// Provided to pricing: the creation check of a missing nominal code.
[[maybe_unused]] const bool nl_auto_create_check_provided_to_pricing =
    pricing_upper_calls().nl_auto_create_check.provide(nl_auto_create_check);
}  // namespace
