// The MRP calendar cache and its working-day counts.
#include "src/mrp/calendar/working_calendar.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "platform/core/values/dates.h"
#include "platform/screen/popups.h"
#include "src/mrp/calendar/planning_weeks.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/calendar/mrcals_table.h"

namespace {

// Answers lead-time questions by walking a calendar one day at a time. Each public count checks
// that calendars are in use, locates its starting day and then reads the marks of one day after
// another. All of them share a single cached year row, which calendar_load replaces whenever a
// walk crosses 1 January, so the marks belong to whichever year was loaded last. A position is
// therefore good only while its own year is the loaded one. A missing row makes a count fall back
// to a plain answer, while an unreadable table ends the run.
struct calendar_cache {
  mrcals_rec row{};
  bool loaded = false;
  int year = 0;
};

calendar_cache& calendar_cached() {
  static calendar_cache cache;
  return cache;
}

constexpr int kCalendarMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int calendar_year_days(int year) { return leap_year(year) ? 366 : 365; }

// The day's marks in the loaded row, by its index in the year (0 = 1 January).
struct calendar_marks {
  bool working = false, stop = false;
};

// Needs a loaded row and an index inside its year. A native flag holds one value, so only the SQL
// codes can mark a day as both working and stop.
calendar_marks calendar_marks_at(int index) {
  const calendar_cache& cache = calendar_cached();
  calendar_marks marks;
  if (!Ansisql()) {
    std::int32_t flag = 0;
    std::memcpy(&flag, cache.row.day_data + index * 4, sizeof flag);
    marks.working = flag == 2;
    marks.stop = flag == 1;
    return marks;
  }
  // Walks the month lengths to turn the index into a month and a day. Index 59 is month 1, rest 28
  // (29 February, character 60) in a leap year, but month 2, rest 0 (1 March, character 64) in any
  // other. December needs no length test, being what remains.
  int month = 0, rest = index;
  for (; month < 11; ++month) {
    const int length = kCalendarMonthDays[month] + (month == 1 && leap_year(cache.year) ? 1 : 0);
    if (rest < length) break;
    rest -= length;
  }
  const char code = cache.row.day_data[month * kCalendarGridColumns + rest];
  marks.working = code == 'P' || code == 'B';
  marks.stop = code == 'R' || code == 'B';
  return marks;
}

bool calendar_in_use(bool calendar_control) { return calendar_control && mr_version() == 1; }

long calendar_plain_back(long day, long days) { return day - days < 0 ? 0 : day - days; }

std::string calendar_year_text(int year) {
  char text[8];
  std::snprintf(text, sizeof text, "%4d", year);
  return text;
}

// A position in the calendar: the loaded year and a day's index in it.
struct calendar_position {
  int year = 0, index = 0;
};

// Loads the day's year: false when its row is missing.
bool calendar_locate(long day, const char* directory, calendar_position* at) {
  const int year = daynum_year(day);
  if (!calendar_load(calendar_year_text(year).c_str(), directory)) return false;
  at->year = year;
  // Both day numbers count single days, so 1 January gives index 0.
  at->index = static_cast<int>(day - datchk(("01/01/" + std::to_string(year)).c_str()));
  return true;
}

// One day back, into the previous year's row across 1 January: false when
// that row is missing.
bool calendar_step_back(calendar_position* at, const char* directory) {
  if (at->index > 0) {
    --at->index;
    return true;
  }
  // The text is four characters and a terminator, just the five bytes calendar_previous_year
  // writes back into it.
  std::string year = calendar_year_text(at->year);
  int index = 0;
  if (!calendar_previous_year(year.data(), &index, directory)) return false;
  at->year -= 1;
  // The index returned is one past 31 December, so a 365-day year continues at 364.
  at->index = index - 1;
  return true;
}

// One day forward, into the next year's row after 31 December.
bool calendar_step_forward(calendar_position* at, const char* directory) {
  if (at->index + 1 < calendar_year_days(at->year)) {
    ++at->index;
    return true;
  }
  // The position changes only once the next year is loaded. After a failure the cache is empty,
  // and the caller must stop reading marks.
  if (!calendar_load(calendar_year_text(at->year + 1).c_str(), directory)) return false;
  at->year += 1;
  at->index = 0;
  return true;
}

int& mr_version_cached() {
  static int version = -1;  // -1: not read yet
  return version;
}

// Clears only the loaded flag and the year. The old row bytes stay, but the flag keeps them from
// counting as a hit.
void calendar_row_forget() {
  calendar_cache& cache = calendar_cached();
  cache.loaded = false;
  cache.year = 0;
}

// A calendar that is there but cannot be read is no missing year: counting
// plain days instead would plan every lead time wrongly without a word.
[[noreturn]] void calendar_unreadable(const char* year_text, int status) {
  aborterr(fmsg("calendar_unreadable", year_text, status_name(status), 0));
}

}  // namespace

int mr_version() {
  int& version = mr_version_cached();
  if (version < 0) version = SysKeyInt("MRVERSION", "10");
  return version;
}

void calendar_forget() {
  calendar_row_forget();
  mr_version_cached() = -1;
}

int calendar_load(const char* year_text, const char* directory) {
  calendar_cache& cache = calendar_cached();
  const int year = std::atoi(year_text);
  if (cache.loaded && cache.year == year) return 1;
  // The cache is emptied before the read because ARead writes straight into its row; a failed read
  // must not leave the former year looking loaded.
  calendar_row_forget();
  const std::string path = std::string(directory) + FileName(mrcals_file);
  int handle = -1;
  const int opened = AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
  if (opened == dbstatus::missing) return 0;  // no calendars kept at all
  if (opened < 0 || handle < 0) calendar_unreadable(year_text, opened < 0 ? opened : dbstatus::error);
  char key[121];
  // The year and ten blanks make 14 characters, the form in which the rows are keyed.
  std::snprintf(key, sizeof key, "%-4.4s%-10.10s", year_text, "");
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, &cache.row, sizeof cache.row);
  // Closed before the status is judged, so the handle is released on the missing-row and failure
  // paths too.
  dbi_close(handle, 0);
  if (dbstatus::no_row(status)) return 0;
  if (status < 0) calendar_unreadable(year_text, status);
  cache.loaded = true;
  cache.year = year;
  return 1;
}

int calendar_previous_year(char* year_text, int* index, const char* directory) {
  const int year = std::atoi(year_text) - 1;
  // The remainder keeps the year within four digits, so it fits the caller's five bytes. The text
  // stays stepped back even when the load then fails.
  std::snprintf(year_text, 5, "%4u", static_cast<unsigned>(year) % 10000u);
  if (!calendar_load(year_text, directory)) return 0;
  *index = calendar_year_days(year);
  return 1;
}

long calendar_days_back(char kind, long* day, long days, bool calendar_control, const char* directory) {
  if (*day == 0) return 0;
  if (kind != 'M' && kind != 'D') {
    fpopmsg("type_error", 0);
    return *day;
  }
  calendar_position at;
  // The use check comes first, so no table is opened when calendars are off.
  if (!calendar_in_use(calendar_control) || !calendar_locate(*day, directory, &at))
    return calendar_plain_back(*day, days);
  if (kind == 'D') {
    long stepped = 0;
    // The steps are counted apart and taken off the caller's day only after a stop day is found; a
    // missing earlier year thus leaves that day untouched.
    while (!calendar_marks_at(at.index).stop) {
      if (!calendar_step_back(&at, directory)) return calendar_plain_back(*day, days);
      ++stepped;
    }
    *day -= stepped;
    return *day - days;
  }
  long met = 0, steps = 0;
  // With 2 days from a Monday and an idle weekend, Monday, Friday and Thursday are the three
  // working days met. That takes five steps, so the result is the day less 4. The count is tested
  // before stepping back, so an earlier year is loaded only when needed.
  for (;;) {
    if (calendar_marks_at(at.index).working) ++met;
    ++steps;
    if (met == days + 1) break;
    if (!calendar_step_back(&at, directory)) return calendar_plain_back(*day, days);
  }
  return *day - (steps - 1);
}

long calendar_days_back(calendar_back_request* request) {
  return calendar_days_back(request->kind, &request->day, request->days, request->calendar_control,
                            request->directory);
}

long calendar_working_days(char kind, long day_1, long day_2, bool calendar_control, const char* directory,
                           int* indicator) {
  if (kind != 'M') {
    fpopmsg("type_error", 0);
    return 0;
  }
  const long later = day_1 > day_2 ? day_1 : day_2;
  const long span = later - (day_1 > day_2 ? day_2 : day_1);
  if (!calendar_in_use(calendar_control)) return span;
  calendar_position at;
  if (!calendar_locate(later, directory, &at)) {
    if (*indicator != -1) fpopmsg("calendar_missing", calendar_year_text(daynum_year(later)).c_str(), 0);
    *indicator = 0;
    return 0;
  }
  // Examines as many days as the span, starting at the later one and leaving out the earlier. From
  // Friday to Monday it looks at Monday, Sunday and Saturday, giving 1 when the weekend is idle.
  // The first pass does not step, so the earlier day's year is not loaded just for that day.
  long working = 0;
  for (long examined = 0; examined < span; ++examined) {
    if (examined > 0 && !calendar_step_back(&at, directory)) return span;
    if (calendar_marks_at(at.index).working) ++working;
  }
  return working;
}

// A stop day itself gives 0, the same answer as when no count can be made, so callers cannot tell
// the two apart.
long calendar_days_to_stop(long day, bool calendar_control, const char* directory) {
  calendar_position at;
  if (!calendar_in_use(calendar_control) || day <= 0 || !calendar_locate(day, directory, &at)) return 0;
  long count = 0;
  while (!calendar_marks_at(at.index).stop) {
    ++count;
    if (!calendar_step_forward(&at, directory)) return 0;
  }
  return count;
}
