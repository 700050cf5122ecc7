// Advance of standard orders' schedule dates.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "src/cyclor/load/schedule.h"

namespace {

struct AdvanceCase {
  const char* unit;
  const char* count;
  const char* first;
  const char* second;
  const char* next_first;
  const char* next_second;
};

void PrintTo(const AdvanceCase& c, std::ostream* out) {
  *out << c.unit << " " << c.count << " " << c.first << " " << c.second;
}

class ScheduleAdvance : public testing::TestWithParam<AdvanceCase> {};

TEST_P(ScheduleAdvance, GivesTheNextDates) {
  const AdvanceCase& c = GetParam();
  std::string first = c.first;
  std::string second = c.second;
  schedule_advance(c.unit, c.count, first, second);
  EXPECT_EQ(first, c.next_first);
  EXPECT_EQ(second, c.next_second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleAdvance,
    testing::Values(
        // Quarter days: the next one after the first date, then the day
        // before the one after that.
        AdvanceCase{"QDAY", "", "10/03/15", "", "24/06/15", "28/09/15"},
        AdvanceCase{"QDAY", "", "24/06/15", "", "29/09/15", "24/12/15"},
        AdvanceCase{"QDAY", "", "25/03/15", "01/01/15", "24/06/15", "28/09/15"},
        AdvanceCase{"QDAY", "", "29/09/15", "", "25/12/15", "24/03/16"},
        AdvanceCase{"QDAY", "", "25/12/15", "", "25/03/16", "23/06/16"},
        AdvanceCase{"QDAY", "", "26/12/99", "", "25/03/00", "23/06/00"},
        // Months: a day beyond the month's end falls back to its last day.
        AdvanceCase{"MONTH", "1", "31/01/15", "28/02/15", "28/02/15", "28/03/15"},
        AdvanceCase{"EOM", "1", "01/01/15", "15/01/15", "01/02/15", "28/02/15"},
        AdvanceCase{"EOM", "1", "01/02/16", "29/02/16", "01/03/16", "31/03/16"},
        AdvanceCase{"MONTH", "3", "15/11/99", "30/11/99", "15/02/00", "29/02/00"},
        AdvanceCase{"MONTH", "0", "10/05/24", "", "10/05/25", ""},
        AdvanceCase{"MONTH", "100", "10/05/24", "09/06/24", "10/05/25", "09/06/25"},
        AdvanceCase{"", "1", "01/01/25", "31/01/25", "01/02/25", "28/02/25"},
        // Years: 29/02 of a year that has none becomes 28/02.
        AdvanceCase{"ANNUAL", "1", "29/02/16", "28/02/17", "28/02/17", "28/02/18"},
        AdvanceCase{"ANNUAL", "0", "01/01/99", "31/12/99", "01/01/00", "31/12/00"},
        AdvanceCase{"ANNUAL", "4", "29/02/16", "", "29/02/20", ""},
        // Weeks: count x 7 days, at least one week.
        AdvanceCase{"WEEK", "0", "01/01/25", "07/01/25", "08/01/25", "14/01/25"},
        AdvanceCase{"WEEK", "-3", "28/12/24", "", "04/01/25", ""},
        AdvanceCase{"WEEK", "2", "15/01/25", "14/02/25", "29/01/25", "28/02/25"},
        // A second date that is no date stays as it is.
        AdvanceCase{"WEEK", "1", "01/01/25", "31/02/25", "08/01/25", "31/02/25"},
        AdvanceCase{"EOM", "1", "01/01/25", "", "01/02/25", ""}));

TEST(DateStepBack, FallsBackToTheMonthsLastDay) {
  char date[9] = "31/04/25";
  EXPECT_GT(date_step_back(date), 0);
  EXPECT_STREQ(date, "30/04/25");
  char leap[9] = "31/02/24";
  EXPECT_GT(date_step_back(leap), 0);
  EXPECT_STREQ(leap, "29/02/24");
  char valid[9] = "15/06/25";
  EXPECT_GT(date_step_back(valid), 0);
  EXPECT_STREQ(valid, "15/06/25");
}

TEST(DateStepBack, StopsOnAMonthThatNeverGivesADate) {
  char date[9] = "15/13/25";
  EXPECT_LT(date_step_back(date), 1);
}

}  // namespace
