// The forbidden-date codes: the look-up window and the check of a code.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/cheques/terms/due_dates.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// cmforbid.m for a routine; -1 (with "forbid_file_not_found") when it
// cannot be opened.
int forbid_codes_open() {
  char path[512];
  evalpath(path, SysKeyValue("CMFILESDD", "10"), "cmforbid.m");
  const int handle = dbi_open(path, 0, 0, 0);
  if (handle >= 0) return handle;
  fpopmsg("forbid_file_not_found", 0);
  return -1;
}

// The two-digit current year of the ledger's system key.
std::string forbid_ledger_year(const char* ledger) {
  // Any ledger other than "SL" is taken as the purchase ledger. Only the last two characters
  // count, so "2025" gives "25", to match the year part of the table's key.
  std::string year = trimmed_right(SysKeyValue(std::strcmp(ledger, "SL") == 0 ? "SLYEAR" : "PLYEAR", "10"));
  return year.size() > 2 ? year.substr(year.size() - 2) : year;
}

// A table that cannot be read says so rather than calling the code
// missing; the code is not taken.
int forbid_codes_unread() {
  fpopmsg("rows_not_read", "cmforbid.m", 0);
  return 0;
}

}  // namespace

int forbid_code_browse(char* code) {
  TableHandle table(forbid_codes_open());
  if (table.handle() < 0) return 0;
  forbid_rec row{};
  const std::string heading = fmsg("forbid_date", 0);
  // Four characters from row.code run on into row.year, its neighbour in the packed row, so code
  // and year show as one column.
  BrFormat(1, heading.c_str(), 'S', 4, 0, row.code, 0);
  BrTitle(fmsg("choose_forbiddate", 0));
  char key[121] = {};
  // The code already held by the caller is the starting key, so it must be a terminated text on
  // entry.
  std::snprintf(key, sizeof key, "%-2.2s", code);
  browse(1, table.handle(), key, 5, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getfnkey() != fkey::accept) return 0;
  // Written only after F9; with any other key the caller's code is left as it was. The buffer
  // needs room for three characters.
  std::snprintf(code, 3, "%.2s", row.code);
  return 1;
}

int forbid_code_check(const char* code, const char* ledger, const char* current_year) {
  TableHandle table(forbid_codes_open());
  if (table.handle() < 0) return 0;
  char key[121] = {};
  forbid_rec row{};
  // Without a ledger or flag, a row of any year will do. Code "UK" is first looked up with a blank
  // year; when that is missing, the next row is read, and "UK24" counts as found while "US24" does
  // not.
  if (blank(current_year) || blank(ledger)) {
    std::snprintf(key, sizeof key, "%-4.4s", code);
    int status = ARead(table.handle(), readmode::exact, key, 1, lockflag::none, &row, sizeof row);
    if (status == dbstatus::missing) status = ARead(table.handle(), readmode::next, key, 1, lockflag::none, &row, sizeof row);
    if (status == dbstatus::ok && std::strncmp(row.code, key, 2) == 0) return 1;
    // Having no further row, or meeting a row of another code, means the code is missing. Any
    // other status is a failed read and gets its own message.
    if (status != dbstatus::ok && !dbstatus::no_row(status)) return forbid_codes_unread();
    char shown[3];
    std::snprintf(shown, sizeof shown, "%.2s", key);
    fpopmsg("forbid_code_missing", shown, 0);
    return 0;
  }
  // With a ledger the row must match both code and year, so a code on file only for last year is
  // refused. The message then shows the whole key, code and year together.
  std::snprintf(key, sizeof key, "%-2.2s%-2.2s", code, forbid_ledger_year(ledger).c_str());
  const int status = ARead(table.handle(), readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  if (status == dbstatus::ok) return 1;
  if (status != dbstatus::missing) return forbid_codes_unread();
  fpopmsg("forbid_code_missing", key, 0);
  return 0;
}
