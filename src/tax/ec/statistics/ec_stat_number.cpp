// The unique number of an EC statistics row from its counter or number range.
#include "src/tax/ec/statistics/ec_stat_number.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/tax/ec/ec_screen.h"
#include "src/tax/ec/statistics/ec_stat_rows.h"
#include "src/tax/upper_calls.h"

namespace {

constexpr const char* summary_key = "ISSUMMRUN";
constexpr const char* number_key = "ISUNIQUENO";

// Reads a system key's row; with lock, tried again after short pauses while
// another user holds it, up to the run's lock-wait bound. The status.
int read_key(int handle, const char* name, sysdir_rec& row, int lock) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", name);
  LockWait wait(std::string("system key ") + name);
  int status;
  while ((status = ARead(handle, readmode::exact, key, 1, lock, &row, sizeof row)) == dbstatus::locked &&
         wait.again()) {
  }
  return status;
}

// A missing key is shown; any failure ends the numbering. A key held by
// another user past the wait, or one that cannot be read, also fails the
// document in hand: it is not stored without its statistics row.
bool key_read(int handle, const char* name, sysdir_rec& row, int lock) {
  const int status = read_key(handle, name, row, lock);
  if (status == dbstatus::missing) ec_popmsg("system_key_missing", name);
  else row_read(status, (std::string("system key ") + name).c_str());
  return status >= 0;
}

// The counter's next number, rewritten under its lock; empty when it fails
// (the document in hand failed).
std::string counted_number(int handle) {
  sysdir_rec row{};
  if (!key_read(handle, number_key, row, lockflag::lock)) return "";
  char number[32];
  std::snprintf(number, sizeof number, "%-10.10d", std::atoi(row.value) + 1);
  std::snprintf(row.value, sizeof row.value, "%s", number);
  if (!row_changed(ARewrite(handle, &row, sizeof row, 1), "system key ISUNIQUENO")) return "";
  return number;
}

// "%-3.3s%-8.8s%-12.12s" of our state, the date's day number and the commodity.
void search_key(char (&key)[24], const isstatu_rec& row, const char* date) {
  char text[64];
  char day[16];
  std::snprintf(day, sizeof day, "%08ld", datchk(date));
  std::snprintf(text, sizeof text, "%-3.3s%-8.8s%-12.12s", row.stat.stat_key, day, row.stat.stat_key + 3);
  std::memcpy(key, text, sizeof key - 1);
  key[sizeof key - 1] = '\0';
}

}  // namespace

int ec_stat_unique_number(isstatu_rec* row) {
  const int sysdir = FileHandle(SYSDIR_FILE_NUMBER, 2);
  sysdir_rec summary{};
  if (!key_read(sysdir, summary_key, summary, lockflag::lock)) return 0;
  std::snprintf(summary.value, sizeof summary.value, "NO");
  if (const int marked = ARewrite(sysdir, &summary, sizeof summary, 1); marked < 0) {
    ec_popmsg("summary_not_marked", std::to_string(marked).c_str());
    row_changed(marked, "system key ISSUMMRUN");
    return 0;
  }
  sysdir_rec counter{};
  if (!key_read(sysdir, number_key, counter, lockflag::none)) return 0;
  std::string number;
  if (field_text(counter.value, sizeof counter.value) == number_key) {
    char given[32] = {}, detail[32] = {};
    if (!tax_upper_calls().next_range_number(number_key, number_key, detail, "is", given, row->period_date, "", "")) {
      // A date question put off: the document runs again once it is asked.
      if (!tax_upper_calls().range_date_question_waiting()) ec_popmsg("seqno_failed", nullptr);
      return 0;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%-10.10s", given);
    number = text;
  } else {
    number = counted_number(sysdir);
    if (number.empty()) return 0;
  }
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", number.c_str());
  isstatu_rec stored{};
  const int status =
      ARead(FileHandle(isstatu_file, 2), readmode::exact, key, 3, lockflag::none, &stored, sizeof stored);
  if (status >= 0) {
    ec_popmsg("seqno_duplicate", number.c_str());
    return 0;
  }
  if (status != dbstatus::missing) {
    row_read(status, "isstatu.m row");
    return 0;
  }
  std::snprintf(row->unique_no, sizeof row->unique_no, "%s", number.c_str());
  std::snprintf(row->commodity_8, sizeof row->commodity_8, "%.8s", row->stat.stat_key + 3);
  search_key(row->date_key, *row, row->stat.doc_date);
  search_key(row->period_key, *row, row->period_date);
  return -1;
}
