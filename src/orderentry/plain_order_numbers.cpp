// The plain number series of order entry.
#include "src/orderentry/plain_order_numbers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/series_records.h"

// Takes the next order number by reading the series record for update, searching on from its value
// for a number without an order header, and writing that number back. The caller's buffer is
// filled only after the rewrite succeeded, so a failure leaves it untouched. Once the record has
// been read, each way out closes the file again.
int next_plain_order_number(int ophead, const char* series, char* buffer) {
  // A null series counts as no letter and so uses the "OPLASTORD" series.
  const char letter = series ? series[0] : '\0';
  const char* name = letter == 'Q' ? "OPLASTQUOT" : letter == 'S' ? "OPLASTSORD" : "OPLASTORD";
  const char* locked = letter == 'Q' ? "lastquot_locked" : letter == 'S' ? "lastsord_locked" : "lastord_locked";
  const char* missing =
      letter == 'Q' ? "lastquot_not_found" : letter == 'S' ? "lastsord_not_found" : "lastord_not_found";
  int sysdir = -1;
  AOpen(sysdir_path(), nullptr, 2, &sysdir, 0, 0);
  sysdir_rec row{};
  if (!read_number_series(sysdir, name, row, locked, missing)) {
    if (sysdir >= 0) dbi_close(sysdir, 0);
    return -1;
  }
  char candidate[16];
  // The test answers true for a number in use. Only a definite "missing" frees a number, so a
  // failed read counts as in use. Number 123 is looked up as "000123" and four blanks, the ten
  // characters of the key.
  const long n = next_free_series_number(series_number(row.value), [&](long number) {
    std::snprintf(candidate, sizeof candidate, "%6.6ld    ", number);
    return ARead(ophead, readmode::exact, candidate, 1, lockflag::none, nullptr, 0) != dbstatus::missing;
  });
  if (n == 0) {
    dbi_unlock(sysdir, 0);
    dbi_close(sysdir, 0);
    return -1;
  }
  std::snprintf(candidate, sizeof candidate, "%6.6ld    ", n);
  // Cleared in full first, so that nothing of a longer old value stays behind the new one.
  std::memset(row.value, 0, sizeof row.value);
  std::snprintf(row.value, sizeof row.value, "%.31s", candidate);
  // A number the series does not record is not taken.
  const int rewritten = ARewrite(sysdir, &row, sizeof row, 1);
  if (rewritten < 0) dbi_unlock(sysdir, 0);
  *Geterrcode() = dbi_close(sysdir, 0);
  // The failure is told only after the file is closed, so the series record is not held while the
  // message is on the screen.
  if (rewritten < 0) {
    tell_system_error_after_transaction(rewritten);
    return -1;
  }
  std::snprintf(buffer, 11, "%.10s", candidate);
  return 0;
}
