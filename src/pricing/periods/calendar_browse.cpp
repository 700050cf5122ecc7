// Browse of the periods of a calendar through a work table of the run.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/captions.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/work_tables.h"

namespace {

#pragma pack(push, 1)
// Lists the periods of a calendar on a browse screen and hands back the chosen one as YYPP.
// calendar_period_browse settles which calendar is meant, creates a work table with a unique name
// and has fill copy the calendar's rows into it, holding the calendar table only for the copying.
// The browse then runs on the copy and reads into one row variable, which the first column shows
// directly and from which the answer is taken.
struct calendar_browse_row {
  char year_period[6];  // YYYYPP, the key
  char start_date[14];  // YYYYMMDD and what follows it in the calendar row
  char end[2];
};
#pragma pack(pop)
// The work table is created with this row size and a key of 6 bytes, so year_period has to stay
// the first member.
static_assert(sizeof(calendar_browse_row) == 22);

// Shows a YYYYMMDD start date as DD/MM/YYYY.
void calendar_date_column(char* text, char* row) {
  const auto* r = reinterpret_cast<const calendar_browse_row*>(row);
  const std::string d(r->start_date, 8);
  // 20240315 is shown as 15/03/2024.
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s/%s/%s", d.substr(6, 2).c_str(), d.substr(4, 2).c_str(),
                d.substr(0, 4).c_str());
}

// Copies the calendar's rows into the work table.
void fill(int calendar_handle, int work_handle, const std::string& calendar) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", calendar.c_str());
  // The calendar's code alone matches no period's key: the table is placed before its first period.
  row_or_stop(dbi_read(calendar_handle, 1, static_cast<const char*>(key), 1, 0, nullptr, 0), "cecaldr.m");
  cecaldr_rec row{};
  while (row_or_stop(dbi_read(calendar_handle, 2, key, 1, 0, &row, sizeof row), "cecaldr.m")) {
    // Rows come in key order, so the first row of another calendar ends the copy.
    if (currency_text::padded(row.calendar, 10) != currency_text::padded(calendar.c_str(), 10)) break;
    calendar_browse_row shown{};
    // Six bytes from year take the period as well, which follows it in the row.
    std::memcpy(shown.year_period, row.year, 6);
    std::memcpy(shown.start_date, row.start_date, sizeof shown.start_date);
    written_or_stop(dbi_write(work_handle, &shown, sizeof shown, 0), "calendar period list");
  }
}

}  // namespace

int calendar_period_browse(const char* calendar_code, char* period) {
  ScopedApp application("ce", "calendar");
  std::string calendar = trimmed_right(calendar_code);
  if (calendar.empty()) {
    char directory[128] = {}, default_calendar[64] = {};
    // A blank calendar code means the default calendar; without its settings there is nothing to
    // list.
    if (!calendar_settings_read(directory, default_calendar)) return 0;
    calendar = default_calendar;
  }
  NamedWorkTable work;
  char name[32];
  std::snprintf(name, sizeof name, "ce%06d.t", uniqueno());
  if (work.create(name, sizeof(calendar_browse_row), 6) < 0) return 0;
  {
    CalendarTable table;
    if (table.handle() < 0) return 0;
    fill(table.handle(), work.handle(), calendar);
  }
  calendar_browse_row shown{};
  char date_text[16] = {};
  const std::string period_heading = code_msg("calendar_period"), date_heading = code_msg("calendar_date");
  BrTitle(fmsg("calendar_browse", 0));
  brmsg(1, fmsg("f1_f2", 0));
  brmsg(2, fmsg("f3_f6_f7", 0));
  brmsg(3, fmsg("f9_f10", 0));
  BrFormat(1, period_heading.c_str(), 'S', 6, 0, shown.year_period, 0);
  BrFormat(2, date_heading.c_str(), 'S', 10, 0, date_text, 0);
  brfmtfld(2, calendar_date_column);
  char key[121] = {};
  // The caller's YYPP becomes the work table's YYYYPP key, which places the browse at that period;
  // a blank period leaves the key empty.
  if (!blank(period)) std::snprintf(key, sizeof key, "%s", year_period_key(period));
  browse(2, work.handle(), key, 6, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  // Only function key 9 is a choice; after another key the caller's period is left as it was.
  if (*Getfnkey() != 9) return 0;
  // Drops the century, so 202403 gives 2403. The precisions are needed because year_period has no
  // terminator, and period must hold 5 bytes.
  std::snprintf(period, 5, "%.2s%.2s", shown.year_period + 2, shown.year_period + 4);
  return 1;
}
