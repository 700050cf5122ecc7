// Numbering the fixed-asset templates of order lines from their counter.
#include "src/orderlines/fa_templates/fa_template_numbers.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/assets/asset_master_table.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/order_numbering.h"
#include "src/orderlines/fa_templates/fa_templates_tables.h"

namespace {

// Hands out the next template number and the next asset number, each from its own counter row. The
// row is read, moved past numbers already in use, rewritten and then unlocked. The caller's buffer
// is filled only after the rewrite succeeded; every failure returns 0 and leaves the buffer as it
// was.
constexpr const char* kCounterKey = "FATEMPLATE";
constexpr int kLastNumber = 99999;

bool template_exists(int number) {
  char key[121];
  char template_no[fa_template_no_length + 1];
  std::snprintf(template_no, sizeof template_no, "T%05d", number);
  std::snprintf(key, sizeof key, "%-10.10s", template_no);
  return FileFindKey(fatemp_file, 1, "D", 1, key) != 0;
}

bool asset_number_taken(long long number) {
  char key[121];
  std::snprintf(key, sizeof key, "%010lld    ", number);  // a main asset: no add-on number
  return FileFindKey(fatemp_file, 1, "D", 3, key) != 0 || asset_exists(key);
}

}  // namespace

int next_fa_template_number(char* number, std::size_t size) {
  sysdir_rec row{};
  int missing = 0;
  SysKeyRowLock(kCounterKey, reinterpret_cast<char*>(&row), &missing);
  if (missing || *Geterrcode() < 0) {
    fpopmsg("syskey_not_found", kCounterKey, 0);
    return 0;
  }
  const int sysdir = FileHandle(SYSDIR_FILE_NUMBER, 2);
  int n = std::atoi(row.value);
  int tried = 0;
  do {
    // The search may start anywhere and wraps, so 99999 tries test each number from 1 to 99999
    // once. Coming here once more means that all are in use.
    if (tried++ == kLastNumber) {
      dbi_unlock(sysdir, 0);
      fpopmsg("fa_templates_full", 0);
      return 0;
    }
    // 41 gives 42, while 99999 or a negative counter gives 1. Number 0 is never handed out.
    n = n >= kLastNumber || n < 0 ? 1 : n + 1;
  } while (template_exists(n));
  std::snprintf(row.value, sizeof row.value, "%05d", n);
  const int rewritten = ARewrite(sysdir, &row, static_cast<int>(sizeof row), 1);
  // Unlocked before the result is looked at, so a failed rewrite does not leave the counter held.
  dbi_unlock(sysdir, 0);
  if (rewritten < 0) return 0;
  std::snprintf(number, size, "T%05d", n);
  return 1;
}

int next_fa_asset_number(char* number, std::size_t size) {
  constexpr long long kLastAssetNumber = 9999999999LL;
  const int sysdir = FileHandle(SYSDIR_FILE_NUMBER, 2);
  sysdir_rec row{};
  if (!read_number_series(sysdir, "FALASTNO", row, "record_locked", "syskey_not_found")) return 0;
  long long n = std::atoll(row.value);
  if (n < 0) n = 0;
  do {
    // This series does not wrap: past 9999999999 it is full, even if lower numbers are free.
    if (n >= kLastAssetNumber) {
      dbi_unlock(sysdir, 0);
      fpopmsg("fa_asset_numbers_full", 0);
      return 0;
    }
    // Counts up before the test, so the stored number is the last one given: 41 tries 42 first.
    ++n;
  } while (asset_number_taken(n));
  fill_fixed_field(row.value, sizeof row.value, "%010lld%20.20s", n, "");
  const int rewritten = ARewrite(sysdir, &row, static_cast<int>(sizeof row), 1);
  dbi_unlock(sysdir, 0);
  if (rewritten < 0) return 0;
  std::snprintf(number, size, "%010lld", n);
  return 1;
}
