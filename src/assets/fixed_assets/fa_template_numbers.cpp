// Numbering the fixed-asset templates of order lines from their counter.
#include "src/assets/fixed_assets/fa_template_numbers.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/assets/asset_master_table.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/series_records.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"

namespace {

constexpr const char* kCounterKey = "FATEMPLATE";
constexpr int kLastNumber = 99999;

// Whether a template holds the number; failed when the templates cannot be
// read (not taken for none holding it).
FaLookUp template_exists(int number) {
  char key[121];
  char template_no[fa_template_no_length + 1];
  std::snprintf(template_no, sizeof template_no, "T%05d", number);
  std::snprintf(key, sizeof key, "%-10.10s", template_no);
  if (FileFindKey(fatemp_file, 1, "D", 1, key)) return FaLookUp::found;
  return dbstatus::no_row(*Geterrcode()) ? FaLookUp::absent : FaLookUp::failed;
}

// The counter's row stored back with its new value and its lock given up;
// false when the rewrite failed: the caller's transaction fails and the
// operator is told why no number was taken, once it has ended.
bool counter_stored(int sysdir, sysdir_rec& row, const char* counter) {
  const int rewritten = ARewrite(sysdir, &row, static_cast<int>(sizeof row), 1);
  dbi_unlock(sysdir, 0);
  if (rewritten >= 0) return true;
  const std::string status = std::to_string(rewritten);
  if (dbi_in_transaction()) document_failed(fmsg("fa_counter_not_written", counter, status.c_str(), nullptr));
  tell_after_transaction("fa_counter_not_written", counter, status.c_str(), 0);
  return false;
}

}  // namespace

// The messages wait for a key: met inside the caller's transaction (the line
// being stored) they are told once it has ended.
int next_fa_template_number(char* number, std::size_t size) {
  sysdir_rec row{};
  int missing = 0;
  SysKeyRowLock(kCounterKey, reinterpret_cast<char*>(&row), &missing);
  if (missing || *Geterrcode() < 0) {
    tell_after_transaction("syskey_not_found", kCounterKey, 0);
    return 0;
  }
  const int sysdir = FileHandle(SYSDIR_FILE_NUMBER, 2);
  int n = std::atoi(row.value);
  int tried = 0;
  FaLookUp held = FaLookUp::found;
  do {
    if (tried++ == kLastNumber) {
      dbi_unlock(sysdir, 0);
      tell_after_transaction("fa_templates_full", 0);
      return 0;
    }
    n = n >= kLastNumber || n < 0 ? 1 : n + 1;
    held = template_exists(n);
    if (held == FaLookUp::failed) {
      dbi_unlock(sysdir, 0);
      char text[8];
      std::snprintf(text, sizeof text, "T%05d", n);
      tell_after_transaction("fa_templates_unread", text, 0);
      return 0;
    }
  } while (held == FaLookUp::found);
  std::snprintf(row.value, sizeof row.value, "%05d", n);
  if (!counter_stored(sysdir, row, kCounterKey)) return 0;
  std::snprintf(number, size, "T%05d", n);
  return 1;
}

namespace {

constexpr long long kLastAssetNumber = 9999999999LL;

// The "FALASTNO" row read under its lock and its value; false with the
// message shown (and the lock given back) when no number can start from it.
bool fa_asset_series_read(int sysdir, sysdir_rec& row, const fa_asset_series_messages& messages, long long* last) {
  if (!read_number_series(sysdir, "FALASTNO", row, messages.locked, messages.missing)) return false;
  *last = std::atoll(row.value);
  if (*last >= 0) return true;
  if (messages.negative == nullptr) {
    *last = 0;
    return true;
  }
  dbi_unlock(sysdir, 0);
  tell_after_transaction(messages.negative, 0);
  return false;
}

}  // namespace

int take_fa_asset_number(char* number, std::size_t size, const fa_asset_series_messages& messages,
                         const std::function<FaLookUp(const char* asset_key)>& taken) {
  const int sysdir = FileHandle(SYSDIR_FILE_NUMBER, 2);
  sysdir_rec row{};
  long long n = 0;
  if (!fa_asset_series_read(sysdir, row, messages, &n)) return 0;
  char key[16];
  FaLookUp held = FaLookUp::found;
  do {
    if (n >= kLastAssetNumber) {
      dbi_unlock(sysdir, 0);
      tell_after_transaction("fa_asset_numbers_full", 0);
      return 0;
    }
    ++n;
    fill_fixed_field(key, sizeof key, "%010lld    ", n);  // a main asset: no add-on number
    held = asset_exists(key);
    if (held == FaLookUp::absent) held = taken(key);
    if (held == FaLookUp::failed) {
      dbi_unlock(sysdir, 0);
      char text[24];
      std::snprintf(text, sizeof text, "%010lld", n);
      tell_after_transaction("fa_asset_numbers_unread", text, 0);
      return 0;
    }
  } while (held == FaLookUp::found);
  fill_fixed_field(row.value, sizeof row.value, "%010lld%20.20s", n, "");
  if (!counter_stored(sysdir, row, "FALASTNO")) return 0;
  std::snprintf(number, size, "%010lld", n);
  return 1;
}

int peek_fa_asset_number(char* number, std::size_t size, const fa_asset_series_messages& messages) {
  const int sysdir = FileHandle(SYSDIR_FILE_NUMBER, 2);
  sysdir_rec row{};
  long long n = 0;
  if (!fa_asset_series_read(sysdir, row, messages, &n)) return 0;
  dbi_unlock(sysdir, 0);
  std::snprintf(number, size, "%010lld", n + 1);
  return 1;
}

int next_fa_asset_number(char* number, std::size_t size) {
  return take_fa_asset_number(number, size, {"record_locked", "syskey_not_found", nullptr}, [](const char* key) {
    char probe[121];
    std::snprintf(probe, sizeof probe, "%s", key);
    if (FileFindKey(fatemp_file, 1, "D", 3, probe)) return FaLookUp::found;
    // Templates that cannot be read are not taken for none holding the number.
    return dbstatus::no_row(*Geterrcode()) ? FaLookUp::absent : FaLookUp::failed;
  });
}
