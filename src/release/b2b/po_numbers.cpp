// Purchase-order numbers of back-to-back purchase orders.
#include "src/release/b2b/po_numbers.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/sleeping.h"
#include "src/purchasing/po_header_table.h"

namespace {

constexpr long kLastNumber = 999999;

// Reads the counter's row with lock, waiting while another user holds it: at
// a terminal every second until it is free, without an operator or inside a
// transaction within the bound of such waits (dbstatus::locked once it has
// passed).
int read_counter(int handle, sysdir_rec* row) {
  LockWait wait("system key POLASTORD");
  for (;;) {
    char key[121] = "POLASTORD";
    const int status = ARead(handle, readmode::exact, key, 1, lockflag::lock, row, sizeof *row);
    if (status != dbstatus::locked) return status;
    if (!run_attended() || dbi_in_transaction()) {
      if (!wait.again()) return status;
    } else if (!std::getenv("SLEEP")) {
      sleep_seconds(1);
    }
  }
}

// 1 when a purchase order has the number, 0 when none, -1 when unreadable.
int number_in_use(int headers, long value) {
  char key[121];
  std::snprintf(key, sizeof key, "%06lu%4.4s", static_cast<unsigned long>(value) % 1000000ul, "");
  pohead_rec header{};
  const int status = ARead(headers, readmode::exact, key, 1, lockflag::none, &header, sizeof header);
  if (status >= 0) return 1;
  return status == dbstatus::missing || status == dbstatus::end_of_file ? 0 : -1;
}

int take_number(char* number) {
  PathTable sysdir(sysdir_path(), 2);
  PathTable headers(std::string(FilePrefix(pohead_file)) + "pohead.m", 0);
  if (sysdir.handle() < 0 || headers.handle() < 0) return 0;
  sysdir_rec row{};
  if (read_counter(sysdir.handle(), &row) < 0) return 0;
  const long start = std::atol(row.value);
  long value = start;
  for (;;) {
    if (value == kLastNumber) value = 0;
    ++value;
    if (value == start) return 0;  // every number is in use
    const int used = number_in_use(headers.handle(), value);
    if (used < 0) return 0;
    if (!used) break;
  }
  std::snprintf(row.value, sizeof row.value, "%06lu%24.24s", static_cast<unsigned long>(value) % 1000000ul, "");
  if (ARewrite(sysdir.handle(), &row, sizeof row, 0) < 0) return 0;
  dbi_unlock(sysdir.handle(), 0);
  std::snprintf(number, 11, "%06lu%4.4s", static_cast<unsigned long>(value) % 1000000ul, "");
  return 1;
}

}  // namespace

int next_po_number(char* number) {
  const bool discrete = MasterOrDA0651() != 0;
  if (discrete) FileDiscreteBegin();
  const int taken = take_number(number);
  if (discrete) FileDiscreteCommit();
  return taken;
}
