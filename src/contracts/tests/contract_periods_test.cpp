// Contract period arithmetic, period checks and time texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "src/contracts/periods/period_arithmetic.h"
#include "src/contracts/periods/period_checks.h"
#include "src/contracts/periods/period_unit_pick.h"
#include "src/contracts/periods/time_text.h"
#include "platform/core/run/appstate.h"
#include "tools/run_company.h"

namespace {

// Checks period arithmetic on day numbers, the checks of an entered count and unit, and the
// reading of time texts. Dates are written as dd/mm/yy texts and turned into day numbers and back,
// so that expected values stay readable. Units travel as three-character codes: 001 days, 002
// weeks, 003 months, 004 years and 000 unlimited. The calculations run without a company, while
// the checks that show messages or windows need one, with the keys scripted before the call that
// reads them.
long day(const char* text) { return datchk(text); }
// Eight characters of date plus the terminator. The result is copied into a string before the
// local buffer goes away.
std::string day_text(long day_number) {
  char text[9];
  return datconv(text, day_number);
}

}  // namespace

TEST(contract_periods, PeriodAddStepsDaysWeeksMonthsAndYears) {
  struct Case { const char* start; double count; const char* unit; const char* result; };
  // A day missing from the target month is cut to its last day: 31/01/20 plus one month gives
  // 29/02/20. Fractions depend on the unit: 1.5 months counts as 2, but 3.7 days counts as 3. A
  // count of 0 returns the start whatever the unit, even "xyz".
  const Case cases[] = {
      {"31/01/20", 1, "003", "29/02/20"}, {"31/01/21", 1, "003", "28/02/21"}, {"31/03/20", 1, "003", "30/04/20"},
      {"15/12/99", 1, "003", "15/01/00"}, {"15/01/00", -1, "003", "15/12/99"}, {"10/05/20", 1.5, "003", "10/07/20"},
      {"10/05/20", 2, "002", "24/05/20"}, {"10/05/20", 3.7, "001", "13/05/20"}, {"29/02/20", -1, "004", "28/02/19"},
      {"10/05/20", -1, "004", "10/05/19"}, {"10/05/20", 0, "000", "10/05/20"}, {"10/05/20", 0, "xyz", "10/05/20"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(day_text(PeriodAdd(day(c.start), c.count, c.unit)), c.result) << c.start << " " << c.count << c.unit;
  // With a count other than 0, an unlimited or blank unit has no end date, and 0 stands for no
  // date.
  EXPECT_EQ(PeriodAdd(day("10/05/20"), 2, "000"), 0);
  EXPECT_EQ(PeriodAdd(day("10/05/20"), 2, "   "), 0);
  EXPECT_EQ(PeriodAdd(0, 1, "003"), 0);
  // Day 31 is cut to the end of February, but day 32 exists in no month and is refused.
  EXPECT_EQ(DateFromParts(31, 2, 21), day("28/02/21"));
  EXPECT_EQ(DateFromParts(32, 1, 21), 0);
}

TEST(contract_periods, PeriodContainingFindsThePeriodOfADate) {
  long first = 0, last = 0;
  // Starts at -1 so that the 0 expected below must have been written by the call.
  double whole = -1;
  EXPECT_EQ(PeriodContaining(day("15/01/20"), day("15/01/20"), 1, "003", 0, 0, &first, &last, &whole), 0);
  EXPECT_EQ(day_text(first), "15/01/20");
  EXPECT_EQ(day_text(last), "14/02/20");
  EXPECT_EQ(whole, 0);
  // Three whole months lead from 15/01 to 15/04, and a fourth would pass 20/04.
  EXPECT_EQ(PeriodContaining(day("20/04/20"), day("15/01/20"), 1, "003", 0, 0, &first, &last, &whole), 0);
  EXPECT_EQ(day_text(first), "15/04/20");
  EXPECT_EQ(whole, 3);
  // Moved on by two one-month offsets: the series starts on 15/03/20.
  EXPECT_EQ(PeriodContaining(day("20/04/20"), day("15/01/20"), 1, "003", 2, 1, &first, &last, &whole), 0);
  EXPECT_EQ(day_text(first), "15/04/20");
  // Whole periods are counted from the moved start: 15/03 to 15/04 is 1, where the unmoved series
  // gave 3.
  EXPECT_EQ(whole, 1);
  // Refusals have their own codes: 1 for no date, 2 for no start, 3 for a date before the start, 4
  // for a unit or count that never moves forward. Null outputs are accepted here.
  EXPECT_EQ(PeriodContaining(0, day("15/01/20"), 1, "003", 0, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(PeriodContaining(day("15/01/20"), 0, 1, "003", 0, 0, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(PeriodContaining(day("14/01/20"), day("15/01/20"), 1, "003", 0, 0, nullptr, nullptr, nullptr), 3);
  EXPECT_EQ(PeriodContaining(day("20/01/20"), day("15/01/20"), 1, "000", 0, 0, nullptr, nullptr, nullptr), 4);
  EXPECT_EQ(PeriodContaining(day("20/01/20"), day("15/01/20"), 0, "001", 0, 0, nullptr, nullptr, nullptr), 4);
}

TEST(contract_periods, TimeTextSecondsOfBothForms) {
  // 10 * 3600 + 30 * 60 = 37800.
  EXPECT_EQ(TimeTextSeconds("10:30"), 37800);
  EXPECT_EQ(TimeTextSeconds("103015"), 37815);
  EXPECT_EQ(TimeTextSeconds("10:30:15"), 37815);
  EXPECT_EQ(TimeTextSeconds("10:30"), 37800);  // nothing kept from the call before
  EXPECT_EQ(TimeTextSeconds("10:30x15"), 37815);
  EXPECT_EQ(TimeTextSeconds("10:3015"), 37800);  // no separator before the seconds
}

TEST(contract_periods, PeriodCheckOfCountAndUnit) {
  fixture::RunCompany company("", "contract_periods_check");
  using namespace periodopt;
  struct Case { const char* count; const char* unit; int options; int result; double value; const char* code; };
  // The unit is settled before the count is judged, so a refused "1.5" Weeks still leaves the code
  // 002. An unknown or disallowed unit leaves the code empty. The refused cases carry silent
  // because no keys are scripted to answer a message.
  const Case cases[] = {
      {"3", "Months", 0, 0, 3, "003"},
      {"", "", blank_allowed, 0, 0, ""},
      {"", "Unlimited", unlimited_allowed, 0, 0, "000"},
      {"2", "Unlimited", unlimited_allowed | silent, 1, 0, "000"},  // unit_qty_not_blank
      {"", "Unlimited", silent, 1, 0, ""},                          // unlim_unit: the unit field
      {"", "Weeks", silent, 1, 0, "002"},                           // unit_qty_blank
      {"1.5", "Weeks", silent, 1, 0, "002"},                        // unit_qty_not_an_int
      {"0", "Days", silent, 1, 0, "001"},
      {"0", "Days", zero_allowed, 0, 0, "001"},
      {"-2", "Years", silent, 1, 0, "004"},
      {"-2", "Years", negative_allowed, 0, -2, "004"},
      {"2", "Fortnights", silent, 1, 0, ""},
  };
  for (const Case& c : cases) {
    double value = 99;
    char code[4] = "";
    EXPECT_EQ(PeriodCheck("count", "unit", c.count, &value, c.unit, code, c.options), c.result) << c.count << c.unit;
    // The value is compared for accepted periods alone; the code is checked either way.
    if (c.result == 0) {
      EXPECT_EQ(value, c.value) << c.count << c.unit;
    }
    EXPECT_STREQ(code, c.code) << c.count << c.unit;
  }
}

TEST(contract_periods, MessagesOfRefusedPeriods) {
  fixture::RunCompany company("", "contract_periods_messages");
  setapp("rb", "contract_entry", 0);
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  double value = 0;
  char code[4] = "";
  EXPECT_EQ(PeriodCheck("count", "unit", "2", &value, "Unlimited", code, periodopt::unlimited_allowed), 1);
  EXPECT_EQ(PeriodCheck("count", "unit", "", &value, "", code, 0), 1);
  // Here 0 means refused, the reverse of PeriodCheck, where 0 means accepted.
  EXPECT_EQ(PeriodUnitFromText("unit", "Fortnights", code, 0), 0);
  const std::string capture = company.capture();
  for (const char* text :
       {"no number of periods goes", "enter a period and its unit", "one of Days Weeks Months Years"})
    EXPECT_NE(capture.find(text), std::string::npos) << text << capture;
  EXPECT_EQ(capture.find("one of Unlimited"), std::string::npos) << capture;
}

TEST(contract_periods, PeriodEndCheckFillsOrAsks) {
  fixture::RunCompany company("", "contract_periods_end");
  setapp("rb", "contract_entry", 0);
  const long start = day("01/01/20");
  long end = 0;
  double count = 1;
  char unit[4] = "004";
  // An empty end is filled in without asking: one year from 01/01/20 less a day is 31/12/20.
  EXPECT_EQ(PeriodEndCheck("end", "term", start, &end, &count, unit), 0);
  EXPECT_EQ(day_text(end), "31/12/20");
  // The keys answer three calls in turn: <F3> refuses with 1, <F7> replaces the end with the one
  // worked out from the term, and <F5> drops the term.
  company.script("<F3>\n<F7>\n<F5>\n");
  end = day("15/06/20");
  EXPECT_EQ(PeriodEndCheck("end", "term", start, &end, &count, unit), 1);
  EXPECT_EQ(PeriodEndCheck("end", "term", start, &end, &count, unit), 0);
  EXPECT_EQ(day_text(end), "31/12/20");
  // The call before overwrote the end, so the mismatch has to be set up again to bring up the
  // question.
  end = day("15/06/20");
  EXPECT_EQ(PeriodEndCheck("end", "term", start, &end, &count, unit), 0);
  EXPECT_EQ(count, 0);
  EXPECT_STREQ(unit, "   ");
  EXPECT_NE(company.capture().find("31/12/20"), std::string::npos) << company.capture();
}

TEST(contract_periods, PeriodUnitPickMovesOverTheAllowedUnits) {
  fixture::RunCompany company("", "contract_periods_pick");
  // Three picks in turn: down from 003 to 004 and accept, up from 001 and accept, then down from
  // 004 and abandon.
  company.script("<DOWN>\n<F9>\n<UP>\n<F9>\n<DOWN>\n<F1>\n");
  char code[4] = "003";
  EXPECT_EQ(PeriodUnitPick(code, 0), -1);
  EXPECT_STREQ(code, "004");
  std::strcpy(code, "001");
  EXPECT_EQ(PeriodUnitPick(code, 0), -1);  // without the unlimited flag the list wraps to the years
  EXPECT_STREQ(code, "004");
  // With the flag, moving down from the years wraps to Unlimited. <F1> then returns 0 and leaves
  // the code as it was, though the cursor had moved.
  EXPECT_EQ(PeriodUnitPick(code, 1), 0);
  EXPECT_STREQ(code, "004");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Months"), std::string::npos) << capture;
  EXPECT_NE(capture.find(">Unlimited"), std::string::npos) << capture;
}
