// The repository rows an entity prints, with their codes and the decimals of
// their currencies, and the levels of the codes within a charge class.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/printing/print_parts.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_handles.h"

namespace {

constexpr int print_instance = 1;

// The decimals of the row's currencies, through the run's currency handle
// (opened for the while when the run has none).
void currency_decimals_of(cg_print_row& row) {
  int handle = currency_file(0, 0);
  const bool opened = handle < 0;
  if (opened) handle = currency_file(1, 0);
  const char* currencies[] = {row.row.basequal, row.row.chg_qual, row.row.basecurrqual, row.row.trancurrqual};
  for (int n = 0; n < 4; ++n) row.decimals[n] = currency_decimals_b(handle, currencies[n]);
  if (opened) currency_file(2, 0);
}

}  // namespace

bool cg_load_print_rows(const std::string& charge_class, const char* qualifier, const char* entity_key,
                        std::vector<cg_print_row>* rows) {
  char prefix[cg_repos_prefix_length + 1];
  std::snprintf(prefix, sizeof prefix, "Y%-4.4s%-5.5s%-40.40s", charge_class.c_str(), qualifier ? qualifier : "",
                entity_key ? entity_key : "");
  rows->clear();
  // The walk ends at the last row of the entity and at a failed read alike:
  // the count of reported failures tells them apart.
  const int failed_before = cg_failed_read_count();
  cgrepos_rec row;
  for (int first = 1; CGRepReadNextByPrefix(print_instance, prefix, &row, &first);) {
    if (field_text(row.chg_type, sizeof row.chg_type) == "FOC") continue;
    cg_print_row printed;
    printed.key1.assign(row.repos_key1, sizeof row.repos_key1 - 1);
    for (int n = 0; n < cg_print_codes; ++n) {
      char code[5];
      std::snprintf(code, sizeof code, "%-4.4s", row.print_totals[n]);
      printed.codes[n] = code;
    }
    printed.row = row;
    currency_decimals_of(printed);
    rows->push_back(printed);
  }
  if (cg_failed_read_count() == failed_before) return true;
  rows->clear();
  return false;
}

bool cg_print_zero_rows() { return SysKeyYes("OPZERODISC", "00") != 0; }

bool cg_row_printable(const cg_print_row& row, bool print_zero_rows) {
  return print_zero_rows || !amount_is_zero(row.row.trancurrval);
}

int cg_code_level(const std::string& charge_class, const std::string& code) {
  const std::string trimmed = trimmed_right(code);
  if (cg_same_text(charge_class, "SAUT")) {
    if (trimmed == "SAUT") return 1;
    return trimmed.size() >= 2 && trimmed.size() <= 4 ? static_cast<int>(trimmed.size()) : 0;
  }
  if (cg_same_text(charge_class, "DISC")) {
    if (trimmed == "DISC") return 1;
    return cg_scheme_exists(trimmed.c_str()) > 0 ? 3 : 2;
  }
  return 0;
}

bool cg_row_has_code(const cg_print_row& row, const std::string& code) {
  for (const std::string& own : row.codes)
    if (cg_same_text(own, code)) return true;
  return false;
}
