// Payment schedule documents.
#include "src/purchasing/schedules/payment_schedules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/schedules/payment_schedule_tables.h"

namespace {

// Stores a payment schedule as one numbered header and a row per payment, with numbers drawn from
// the PGNEXTSCHD system key. payment_schedule_from_table opens a transaction, has a number drawn
// and the header written, then copies the payment rows one by one and commits last. Each early
// return leaves before that commit. The number series and both tables are written through the same
// file instance.
constexpr int payment_schedules_update_instance = 2;

// Stops at the width, because a packed field such as the row's six-digit number fills its bytes
// and has no terminator.
std::string payment_schedules_field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

}  // namespace

int pg_installed() {
  static const int installed = [] {
    // The key look-ups may change the global error code, so the caller's value is put back
    // afterwards.
    const int kept = *Geterrcode();
    const int yes = SysKeyExists("PG_INSTAL") && trimmed_right(GetSysKeyQuiet("PG_INSTAL")) == "YES" ? -1 : 0;
    *Geterrcode() = kept;
    return yes;
  }();
  return installed;
}

int next_payment_schedule_number() {
  sysdir_rec row{};
  int missing = 0;
  // The row is read under a lock that is held until the rewrite is done, so that two runs cannot
  // take the same number. A stored 41 is returned as 41 and leaves 42 behind.
  const int value = std::atoi(SysKeyRowLock("PGNEXTSCHD", reinterpret_cast<char*>(&row), &missing));
  const int handle = FileHandle(SYSDIR_FILE_NUMBER, payment_schedules_update_instance);
  if (missing || *Geterrcode() < 0) return 0;
  std::snprintf(row.value, sizeof row.value, "%d", value + 1);
  const int rewritten = ARewrite(handle, &row, static_cast<int>(sizeof row), 1);
  // The lock is released whether or not the rewrite worked.
  dbi_unlock(handle, 0);
  return rewritten < 0 ? 0 : value;
}

int create_payment_schedule(const char* code, const char* description, const char* source) {
  pmgohead_rec header{};
  std::snprintf(header.description, sizeof header.description, "%-18.18s", description);
  std::snprintf(header.code, sizeof header.code, "%s", code);
  std::snprintf(header.flag, sizeof header.flag, "N");
  std::snprintf(header.source, sizeof header.source, "%.2s", source);
  // A missing series answers 0 every time: 0 a second time ends the search.
  for (int zeros = 0;;) {
    const int number = next_payment_schedule_number();
    if (number == 0 && ++zeros == 2) {
      printlog(fmsg("pg_no_schedule_number", 0), 0);
      return 0;
    }
    // The remainder keeps the number to six digits: 42 becomes 000042, and 1000007 becomes 000007.
    std::snprintf(header.number, sizeof header.number, "%06u", static_cast<unsigned>(number) % 1000000u);
    if (FileWrite(pmgohead_file, payment_schedules_update_instance, &header, 0)) return number;
    // Only a duplicate number is worth another draw; any other write failure ends the search at
    // once.
    if (*Geterrcode() != dbstatus::duplicate) return 0;
  }
}

bool write_payment_schedule_line(int number, const char* first_text, const char* second_text,
                                 const char* third_text, double amount, const char* source) {
  pmgodet_rec row{};
  char key[sizeof row.number + sizeof row.first_text + sizeof row.second_text];
  // The three key fields are formatted in one buffer and then cut apart, since the first two have
  // no room for a terminator. Number 42 with AB gives 000042, then AB and five spaces, then the
  // second text padded to 32.
  std::snprintf(key, sizeof key, "%06u%-7.7s%-32.32s", static_cast<unsigned>(number) % 1000000u, first_text, second_text);
  std::memcpy(row.number, key, sizeof row.number);
  std::memcpy(row.first_text, key + sizeof row.number, sizeof row.first_text);
  // The 33rd byte is left at the zero that row was created with.
  std::memcpy(row.second_text, key + sizeof row.number + sizeof row.first_text, 32);
  std::snprintf(row.third_text, sizeof row.third_text, "%-32.32s", third_text);
  row.amount = amount;
  std::snprintf(row.source, sizeof row.source, "%.2s", source);
  if (FileWrite(pmgodet_file, payment_schedules_update_instance, &row, 0)) return true;
  printlog(fmsg("pg_line_not_written", payment_schedules_field(row.number, 6).c_str(), 0), 0);
  return false;
}

bool payment_schedule_from_table(const char* code, int handle, const char* description, const char* source) {
  // The header and its payments stand or fall together: a schedule short of
  // a payment would pay less than the run did.
  TransactionScope together;
  const int number = create_payment_schedule(code, description, source);
  if (number == 0) return false;
  payment_row row{};
  char key[121] = {};
  int status;
  bool written = true;
  for (int mode = readmode::first;
       written && (status = ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row)) >= 0;
       mode = readmode::next)
    written = write_payment_schedule_line(number, payment_schedules_field(row.first_text, 7).c_str(), payment_schedules_field(row.second_text, 32).c_str(),
                                          payment_schedules_field(row.third_text, 32).c_str(), row.amount, source);
  if (!written) return false;
  // Both accepted statuses mean that the rows ran out, so a table without payments still gives a
  // schedule with only its header.
  if (status != dbstatus::end_of_file && status != dbstatus::missing) {
    printlog(fmsg("pg_payments_unreadable", 0), 0);
    return false;
  }
  if (together.commit()) return true;
  char number_text[8];
  std::snprintf(number_text, sizeof number_text, "%06u", static_cast<unsigned>(number) % 1000000u);
  printlog(fmsg("pg_line_not_written", number_text, 0), 0);
  return false;
}
