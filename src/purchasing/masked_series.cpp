// Masked number series.
#include "src/purchasing/masked_series.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/storage/table_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/common/numbers/masked_number.h"
#include "src/stock/traced/sysdir_own_row.h"
#include "src/audit/upper_calls.h"
#include "src/stock/upper_calls.h"

namespace {

constexpr int poreq_file_number = 70;
constexpr int posched_file_number = 414;

// The table a number must not be in: the caller's own, or in a discrete
// transaction the requisitions (-2: the schedules) opened here.
class CheckTable {
 public:
  CheckTable(int check_handle, bool discrete) {
    if (!discrete) {
      table_ = TableHandle(check_handle, false);
      return;
    }
    if (check_handle == -1) return;
    const int file = check_handle == -2 ? posched_file_number : poreq_file_number;
    const std::string path = std::string(FilePrefix(file)) + FileName(file);
    int handle = -1;
    AOpen(path.c_str(), nullptr, file == posched_file_number ? 1 : 0, &handle, 0, 0);
    table_ = TableHandle(handle < 0 ? -1 : handle);
    unopened_ = handle < 0;
  }

  // The status of the number's row in the table: found (0 or more), none
  // (no row), or a read that failed; none without a table.
  int status_of(const char* number) const {
    // A check table that could not be opened cannot tell a number free.
    if (unopened_) return dbstatus::error;
    if (table_.handle() < 0) return dbstatus::missing;
    // Blank-padded as the number is stored; the key takes its own width.
    char key[121];
    std::snprintf(key, sizeof key, "%-30.30s", number);
    return ARead(table_.handle(), readmode::exact, key, 1, lockflag::none, nullptr, 0);
  }

 private:
  TableHandle table_;  // a caller's handle is lent, one opened here owned
  bool unopened_ = false;
};

// The value of the record, without trailing blanks; empty when no record is
// named, when it is missing or when it is blank. A record that could not be
// read sets *failed.
std::string named_value(SysdirOwnRow& sysdir, const char* key, bool* failed) {
  if (!key || trimmed_right(key).empty()) return "";
  bool found = false;
  const std::string value = sysdir.value_of(key, &found);
  if (!found && sysdir.ok() && !dbstatus::no_row(*Geterrcode())) *failed = true;
  return value;
}

enum class Draw { taken, none_left, failed };

Draw advance(const char* counter_key, const char* mask_key, const char* chars_key, char* number,
             const CheckTable& check) {
  SysdirOwnRow sysdir;
  // The mask characters count only under a mask of its own record.
  bool unreadable = false;
  std::string mask = named_value(sysdir, mask_key, &unreadable);
  std::string chars = mask.empty() ? "" : named_value(sysdir, chars_key, &unreadable);
  // Counted under the default mask in place of its own, the counter would
  // take a number of another shape.
  if (unreadable) return Draw::failed;
  if (mask.empty()) mask = "######";
  if (chars.empty()) chars = "@#";
  if (sysdir.read_locked(counter_key, std::getenv("SLEEP") ? 0 : 1) < 0) return Draw::failed;
  sysdir_rec& row = sysdir.row();
  const std::string old = trimmed_right(std::string(row.value, strnlen(row.value, sizeof row.value)));
  // A blank counter counts from the mask's lowest number.
  char origin[31];
  std::snprintf(origin, sizeof origin, "%s", old.empty() ? mask.c_str() : old.c_str());
  if (old.empty()) {
    for (char* c = origin; *c; ++c) {
      if (*c == chars[0]) *c = 'A';
      else if (*c == chars[1]) *c = '0';
    }
  }
  char next[31];
  std::snprintf(next, sizeof next, "%s", origin);
  int status = dbstatus::missing;
  do {
    increment_masked_number(mask.c_str(), chars.c_str(), next);
  } while (std::strcmp(next, origin) != 0 && (status = check.status_of(next)) >= 0);
  // A check table that cannot be read gives no number: one it may hold is
  // never handed out.
  if (read_failed(status)) return Draw::failed;
  if (std::strcmp(next, origin) == 0) {
    std::snprintf(number, 31, "%s", old.c_str());
    return Draw::none_left;
  }
  char value[31];
  std::snprintf(value, sizeof value, "%-30.30s", next);
  std::memcpy(row.value, value, sizeof value);
  if (sysdir.rewrite() < 0) return Draw::failed;
  std::snprintf(number, 31, "%s", next);
  return Draw::taken;
}

}  // namespace

int next_masked_number(const char* counter_key, const char* mask_key, const char* chars_key, char* number,
                       int check_handle) {
  const bool discrete = MasterOrDA0651() != 0;
  if (discrete) FileDiscreteBegin();
  Draw draw = Draw::failed;
  {
    CheckTable check(check_handle, discrete);
    draw = advance(counter_key, mask_key, chars_key, number, check);
  }
  if (discrete) FileDiscreteCommit();
  // A caller's document may hold its transaction open: the operator is told
  // once it has ended, never while its rows are held.
  if (draw == Draw::none_left) tell_after_transaction("no_more_numbers", counter_key, 0);
  return draw == Draw::taken ? 1 : 0;
}

namespace {
// Provided to audit: the next number of a masked series.
[[maybe_unused]] const bool next_masked_number_provided_to_audit =
    audit_upper_calls().next_masked_number.provide(next_masked_number);
}  // namespace

namespace {
// Provided to stock: the next number of a masked series.
[[maybe_unused]] const bool next_masked_number_provided_to_stock =
    stock_upper_calls().next_masked_number.provide(next_masked_number);
}  // namespace
