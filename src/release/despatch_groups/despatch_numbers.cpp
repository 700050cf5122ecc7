// Despatch numbers of new despatch groups.
#include "src/release/despatch_groups/despatch_numbers.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/sleeping.h"
#include "src/release/despatch_groups/despatch_group_tables.h"

namespace {

// Hands out the number for a new despatch group from a counter row in the system directory.
// next_despatch_number locks and reads the counter, lets next_free_despatch_value try the
// following numbers against the group table, and stores the one chosen back in the counter. The
// lock is taken before the search and released after the rewrite, so two users cannot draw the
// same number from it.
constexpr long kDespatchNumbersLastNumber = 999999;
// With a one-second sleep per locked try, the wait lasts about a minute before the caller is told
// the row is locked.
constexpr int kLockTries = 60;

// Reads the counter's row with lock, telling the operator while another user
// holds it. The read's status.
int despatch_numbers_read_counter(int handle, sysdir_rec* row) {
  int status = dbstatus::locked;
  for (int tries = 0; tries < kLockTries; ++tries) {
    char key[121] = "OPLASTDESP";
    status = ARead(handle, readmode::exact, key, 1, lockflag::lock, row, sizeof *row);
    // Only a lock is worth another try; success, a missing row and a failure all leave the loop at
    // once.
    if (status != dbstatus::locked) break;
    popup(fmsg("lastdesp_locked", 0));
    sleep_seconds(1);
    popdown();
  }
  return status;
}

// 1 when a group has the number, 0 when none, -1 when the table failed.
int despatch_numbers_number_in_use(int opdesp_handle, const char* number) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", number);
  opdesp_rec row{};
  const int status = ARead(opdesp_handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  if (status >= 0) return 1;
  return status == dbstatus::missing || status == dbstatus::end_of_file ? 0 : -1;
}

int despatch_numbers_refuse(const char* message) {
  fpopmsg(message, 0);
  return -1;
}

}  // namespace

long next_free_despatch_value(long last, const std::function<int(long)>& in_use) {
  long value = last % (kDespatchNumbersLastNumber + 1);
  for (long tried = 0; tried < kDespatchNumbersLastNumber; ++tried) {
    // The number after 999999 is 1, so 0 is not handed out and can mean that none is free. A last
    // value of 41 tries 42 first.
    value = value >= kDespatchNumbersLastNumber ? 1 : value + 1;
    const int used = in_use(value);
    if (used < 0) return -1;
    if (!used) return value;
  }
  return 0;  // one full cycle: every number is in use
}

int next_despatch_number(int opdesp_handle, char* number) {
  PathTable sysdir(sysdir_path(), 2);
  if (sysdir.handle() < 0) return despatch_numbers_refuse("lastdesp_error");
  sysdir_rec row{};
  const int status = despatch_numbers_read_counter(sysdir.handle(), &row);
  if (status == dbstatus::missing) return despatch_numbers_refuse("lastdesp_not_found");
  if (status == dbstatus::locked) return despatch_numbers_refuse("lastdesp_locked");
  if (status < 0) return despatch_numbers_refuse("lastdesp_error");
  char candidate[24];
  const long value = next_free_despatch_value(std::atol(row.value), [&](long tried) {
    // Six digits and four blanks fill the ten-character key: 42 becomes "000042" and four blanks.
    std::snprintf(candidate, sizeof candidate, "%06ld    ", tried % (kDespatchNumbersLastNumber + 1));
    return despatch_numbers_number_in_use(opdesp_handle, candidate);
  });
  if (value < 0) return despatch_numbers_refuse("lastdesp_error");
  if (value == 0) return despatch_numbers_refuse("lastdesp_all_used");
  std::snprintf(candidate, sizeof candidate, "%06ld    ", value % (kDespatchNumbersLastNumber + 1));
  std::snprintf(row.value, sizeof row.value, "%06ld", value % (kDespatchNumbersLastNumber + 1));
  if (ARewrite(sysdir.handle(), &row, sizeof row, 0) < 0) return despatch_numbers_refuse("lastdesp_error");
  dbi_unlock(sysdir.handle(), 0);
  // The caller's buffer needs 11 bytes and is written only once the counter has been stored.
  std::snprintf(number, despatch_number_length + 1, "%.10s", candidate);
  return 0;
}
