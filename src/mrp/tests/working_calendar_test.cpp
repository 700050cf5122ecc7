// Working days of the MRP calendar over calendar rows written for the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "src/mrp/calendar/planning_weeks.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/calendar/mrcals_table.h"
#include "src/mrp/calendar/working_calendar.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* kCalendarDir = "mr/";

// The text ends with the table and no rows, so mrcals.m exists but holds no year until
// calendar_write_year adds one. A year not written is therefore a missing row, not a missing
// table.
std::string calendar_company(const char* version) {
  return std::string("system MRFILESDD \"mr/\"\nsystem MRVERSION \"") + version + "\"\ntable mrcals.m\n";
}

long calendar_day(const char* text) { return datchk(text); }

// The numbers matter: in the non-SQL layout they are stored as they stand, as each day's 32-bit
// flag.
enum calendar_mark { kOff = 0, kStop = 1, kWork = 2 };

// Writes the year's row: each day's mark from the function of its day number.
void calendar_write_year(int year, const std::function<calendar_mark(long)>& mark_of) {
  mrcals_rec row{};
  std::snprintf(row.year_key, sizeof row.year_key, "%-4d%-10.10s", year, "");
  const long first = datchk(("01/01/" + std::to_string(year)).c_str());
  const int days = leap_year(year) ? 366 : 365;
  // The index counts from 0 at 1 January, so 1 February is index 31. A leap year needs 366 turns
  // or 31 December would stay unmarked.
  for (int index = 0; index < days; ++index) {
    const calendar_mark mark = mark_of(first + index);
    // The SQL layout holds one letter per day in a grid with a row for each month. Cells for dates
    // that do not exist, such as 30 February, keep the zero from row{}.
    if (Ansisql()) {
      char text[9];
      datconv(text, first + index);
      // Day and month are read from the dd/mm/yy text: "28/02/25" gives day 28 and month 2, so the
      // cell is one grid row plus 27.
      const int day = (text[0] - '0') * 10 + text[1] - '0', month = (text[3] - '0') * 10 + text[4] - '0';
      row.day_data[(month - 1) * kCalendarGridColumns + day - 1] = mark == kWork ? 'P' : mark == kStop ? 'R' : 'N';
    } else {
      // Four bytes per day of the year, with no gaps between months: 1 February starts at byte
      // 124.
      const std::int32_t flag = mark;
      std::memcpy(row.day_data + index * 4, &flag, sizeof flag);
    }
  }
  int handle = -1;
  // A failed ASSERT leaves only this function, so the calling test goes on without the year. The
  // path is relative, so callers set up their company first.
  ASSERT_GE(AOpen((std::string(kCalendarDir) + "mrcals.m").c_str(), nullptr, 2, &handle, 0, 0), 0);
  ASSERT_GE(AWrite(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

// Monday to Friday work (day 1, 01/01/1900, was a Monday); 1 and 2 January
// 2025 are holidays.
calendar_mark calendar_weekdays(long day) {
  // Both dates fall on weekdays, so they must be tested before the weekday rule, which would mark
  // them as work.
  if (day == calendar_day("01/01/2025") || day == calendar_day("02/01/2025")) return kOff;
  // Monday gives 0 and Friday 4; Sunday 12/01/2025 gives 6 and is off.
  return (day - 1) % 7 < 5 ? kWork : kOff;
}

// Calendar state outlives a single call, so it is forgotten once the company stands and again
// before the company member is destroyed. Without this, one test could see another's years.
struct CalendarCompany {
  explicit CalendarCompany(const char* tag, const char* version = "1")
      : company(calendar_company(version), tag) {
    calendar_forget();
  }
  ~CalendarCompany() { calendar_forget(); }
  fixture::RunCompany company;
};

TEST(WorkingCalendar, StepsBackOverWorkingDaysAndAcrossTheYear) {
  CalendarCompany calendar("calendar_back");
  calendar_write_year(2024, calendar_weekdays);
  calendar_write_year(2025, calendar_weekdays);
  struct Case {
    const char* from;
    long days;
    const char* expected;
  };
  // For the fourth case, five working days before Friday 03/01/2025 are 31, 30, 27, 26 and 25
  // December; the weekend and both holidays are passed over.
  const Case cases[] = {
      {"12/01/2025", 0, "10/01/2025"},  // a Sunday: the Friday before
      {"10/01/2025", 0, "10/01/2025"},  // a working day is itself
      {"10/01/2025", 4, "06/01/2025"},
      {"03/01/2025", 5, "25/12/2024"},  // past the holidays into last year's row
      {"01/01/2025", 0, "31/12/2024"},
  };
  for (const Case& c : cases) {
    long day = calendar_day(c.from);
    EXPECT_EQ(calendar_days_back('M', &day, c.days, true, kCalendarDir), calendar_day(c.expected)) << c.from;
    EXPECT_EQ(day, calendar_day(c.from)) << "kind M leaves the day";
  }
  // The overload taking a request must agree with the first case above.
  calendar_back_request request{'M', calendar_day("12/01/2025"), 0, true, kCalendarDir};
  EXPECT_EQ(calendar_days_back(&request), calendar_day("10/01/2025"));
}

TEST(WorkingCalendar, PlainDaysWhenTheCalendarIsNotUsed) {
  CalendarCompany calendar("calendar_plain");
  calendar_write_year(2025, calendar_weekdays);  // 2024 missing
  long day = calendar_day("03/01/2025");
  // The count runs out of 2025 into the missing year, and the whole answer becomes plain days:
  // 29/12/2024, though that is a Sunday.
  EXPECT_EQ(calendar_days_back('M', &day, 5, true, kCalendarDir), calendar_day("03/01/2025") - 5);
  long early = 10;
  // Day 10 less 15 would be negative; the result stops at 0.
  EXPECT_EQ(calendar_days_back('M', &early, 15, false, kCalendarDir), 0);
  long none = 0;
  // Day 0 stays 0 for both kinds, even with the calendar in use.
  EXPECT_EQ(calendar_days_back('M', &none, 3, true, kCalendarDir), 0);
  EXPECT_EQ(calendar_days_back('D', &none, 3, true, kCalendarDir), 0);
  long sunday = calendar_day("12/01/2025");
  EXPECT_EQ(calendar_days_back('M', &sunday, 0, false, kCalendarDir), sunday);
}

TEST(WorkingCalendar, OtherVersionCountsPlainDays) {
  CalendarCompany calendar("calendar_version", "2");
  calendar_write_year(2025, calendar_weekdays);
  EXPECT_EQ(mr_version(), 2);
  long sunday = calendar_day("12/01/2025");
  EXPECT_EQ(calendar_days_back('M', &sunday, 0, true, kCalendarDir), sunday);
  int indicator = 1;
  // Nine plain days from 03/01/2025 to 12/01/2025; the row just written would give only five
  // working days.
  EXPECT_EQ(calendar_working_days('M', sunday, sunday - 9, true, kCalendarDir, &indicator), 9);
}

TEST(WorkingCalendar, StopDaysMoveTheCallersDay) {
  CalendarCompany calendar("calendar_stop");
  const long stop = calendar_day("06/01/2025");
  calendar_write_year(2025, [stop](long day) { return day == stop ? kStop : calendar_weekdays(day); });
  long day = calendar_day("09/01/2025");
  // Going back from 09/01/2025 meets the stop on 06/01/2025. Kind D moves the caller's day there
  // and counts the two days from it as plain days, ending on Saturday 04/01/2025.
  EXPECT_EQ(calendar_days_back('D', &day, 2, true, kCalendarDir), stop - 2);
  EXPECT_EQ(day, stop);
  // The search goes forward and counts plain days, weekend included: 2 to 6 January is 4. A result
  // of 0 can mean the day is itself a stop, no stop was found, or the calendar is not used.
  EXPECT_EQ(calendar_days_to_stop(calendar_day("02/01/2025"), true, kCalendarDir), 4);
  EXPECT_EQ(calendar_days_to_stop(stop, true, kCalendarDir), 0);
  EXPECT_EQ(calendar_days_to_stop(stop + 1, true, kCalendarDir), 0) << "no stop before the missing 2026";
  EXPECT_EQ(calendar_days_to_stop(stop, false, kCalendarDir), 0);
}

TEST(WorkingCalendar, CountsWorkingDaysBetweenTwoDays) {
  CalendarCompany calendar("calendar_count");
  calendar_write_year(2024, calendar_weekdays);
  calendar_write_year(2025, [](long day) { return day == calendar_day("01/01/2025") ? kWork : calendar_weekdays(day); });
  // The two days may come in either order. The earlier one is left out and the later one counted,
  // so 31/12/2024, a working day, does not add to the first count.
  int indicator = 1;
  // After 31/12/2024 up to 10/01/2025: 1 January (a working day in this row), 3, 6-10.
  EXPECT_EQ(calendar_working_days('M', calendar_day("10/01/2025"), calendar_day("31/12/2024"), true, kCalendarDir,
                                  &indicator),
            7);
  // Across the year: 30 and 31 December, then 1 January.
  EXPECT_EQ(calendar_working_days('M', calendar_day("29/12/2024"), calendar_day("01/01/2025"), true, kCalendarDir,
                                  &indicator),
            3);
  EXPECT_EQ(indicator, 1);
  indicator = -1;  // no pop-up
  // With no row for 2023 this gives 0 and clears the indicator, where calendar_days_back would
  // fall back to plain days.
  EXPECT_EQ(calendar_working_days('M', calendar_day("01/01/2023"), calendar_day("05/01/2023"), true, kCalendarDir,
                                  &indicator),
            0);
  EXPECT_EQ(indicator, 0);
}

TEST(WorkingCalendar, SqlGridLayout) {
  // The switch decides which layout calendar_write_year fills, so it is set before any row is
  // written. The inner block lets the fixture go before the switch is put back for later tests.
  set_ansisql(1);
  {
    CalendarCompany calendar("calendar_sql");
    calendar_write_year(2024, calendar_weekdays);
    calendar_write_year(2025, calendar_weekdays);
    long day = calendar_day("03/01/2025");
    EXPECT_EQ(calendar_days_back('M', &day, 5, true, kCalendarDir), calendar_day("25/12/2024"));
    // The step from 1 March to 28 February must pass over the unused cells at the end of
    // February's grid row.
    long sunday = calendar_day("02/03/2025");  // after a 28-day February
    EXPECT_EQ(calendar_days_back('M', &sunday, 0, true, kCalendarDir), calendar_day("28/02/2025"));
  }
  set_ansisql(0);
}


// A calendar table that is not there counts plain days; one that is there
// but cannot be read ends the run, never counting plain days in its place.
TEST(WorkingCalendar, AnUnreadableCalendarIsNoMissingYear) {
  {
    // This company has no mrcals.m at all, unlike CalendarCompany with its empty table, so the
    // calendar is forgotten by hand on both sides.
    const fixture::RunCompany company("system MRFILESDD \"mr/\"\nsystem MRVERSION \"1\"\n", "calendar_no_table");
    calendar_forget();
    long day = calendar_day("03/01/2025");
    EXPECT_EQ(calendar_days_back('M', &day, 5, true, kCalendarDir), day - 5);
    calendar_forget();
  }
  CalendarCompany calendar("calendar_unreadable");
  ASSERT_TRUE(fixture::damage_table(std::string(kCalendarDir) + "mrcals.m"));
  long day = calendar_day("03/01/2025");
  // The call runs in a child process, so its exit leaves this test running and the next check
  // starts from the same state.
  EXPECT_EXIT(calendar_days_back('M', &day, 5, true, kCalendarDir), testing::ExitedWithCode(1),
              "calendar for the year 2025 cannot be read");
  int indicator = 1;
  EXPECT_EXIT(calendar_working_days('M', day, day - 9, true, kCalendarDir, &indicator), testing::ExitedWithCode(1),
              "cannot be read");
}

}  // namespace
