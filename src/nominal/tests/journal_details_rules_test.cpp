// The time window of an inter-company journal's period, the year of a year
// indicator, and the default source company.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "src/nominal/intercompany/journal_details_rules.h"
#include "tools/run_company.h"

namespace {

// The run's day and time for one test.
class DetailsNow {
 public:
  // The last argument of 1 overwrites a value already set, so the clock reads 31 May 2025 10:00
  // whatever the environment held. The object has to outlive the calls that ask for today. The
  // hour matters as well as the day: the cut-off test sets times on both sides of 10:00.
  DetailsNow() { setenv("CYCLOR_NOW", "2025-05-31 10:00:00", 1); }
  ~DetailsNow() { unsetenv("CYCLOR_NOW"); }
};

// A01 belongs to OTHER while B01 and C01 both belong to DEMO, so a search for DEMO must pass over
// the first row and stop at the second. It ends with a row, and a test may append further system
// lines to it.
const char* const details_companies = R"(
system IEFILESDD "ie/"
system IE_INSTAL "YES"
table iecodetx1.m
table iectctsn.m
table iecodet.m
row
 company_code "A01"
 wd_co "OTHER"
row
 company_code "B01"
 wd_co "DEMO"
row
 company_code "C01"
 wd_co "DEMO"
)";

TEST(JournalDetailsRules, TheYearOfAYearIndicator) {
  // Years are two digits and wrap at the century: 'A' steps back, so 00 gives 99, while 'N' and
  // 'F' step forward, so 99 gives 00 and 07 gives 08. A blank and 'O' leave the year as it is.
  struct {
    char indicator;
    const char* year;
    const char* result;
  } cases[] = {{' ', "25", "25"}, {'O', "25", "25"}, {'A', "00", "99"}, {'N', "99", "00"}, {'F', "07", "08"}};
  for (const auto& c : cases) EXPECT_STREQ(ie_year_of_indicator(c.indicator, c.year, nullptr), c.result) << c.indicator;
  // Two digits and the terminator. With a buffer the result is read from it; the cases above pass
  // null and use the returned text.
  char out[3];
  ie_year_of_indicator('A', "25", out);
  EXPECT_STREQ(out, "24");
}

TEST(JournalDetailsRules, TheWindowIsBoundedTo25DaysEitherWay) {
  const DetailsNow now;
  struct {
    const char* window;
    // A negative value puts the end of the period after today.
    long days_before_today;  // the end day of the period
    int ok;
  } cases[] = {{"30", 25, -1}, {"30", 26, 0}, {"-40", -25, -1}, {"-40", -24, 0}, {"", 400, -1}};
  for (const auto& c : cases) {
    fixture::RunCompany company(std::string(details_companies) + "system NLSWINDOW \"" + c.window +
                                    "\"\nsystem NLTWINDOW \"\"\n",
                                "details_window");
    // As a day number, today can be moved by plain subtraction.
    const long today = datchk(Getsysdate());
    EXPECT_EQ(ie_period_window_ok("A01", "B01", "ABC", 'S', today - c.days_before_today), c.ok)
        << c.window << " " << c.days_before_today;
    EXPECT_EQ(ie_period_window_ok("A01", "B01", "ABC", 'T', today - 400), -1);  // no window for targets
  }
}

TEST(JournalDetailsRules, OnTheLastDayTheCutOffTimeDecides) {
  const DetailsNow now;
  // At 10:00 a cut-off of 09:30 has passed and the journal is refused. 1030, accepted without its
  // colon, is still to come, and an empty cut-off refuses nothing.
  for (const auto& [cutoff, ok] : std::vector<std::pair<std::string, int>>{{"09:30", 0}, {"1030", -1}, {"", -1}}) {
    fixture::RunCompany company(details_companies, "details_cutoff", std::vector<std::string>{"DA0582"});
    std::filesystem::create_directories(company.file("ce"));
    // The section is the short name passed to the check, and SRCJOURNAL of 0 makes today the last
    // day. The unnamed stream closes at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(company.file("ce/trans.ini")) << "[ABC]\nSRCJOURNAL=\"0\"\nSRCJRNTIME=\"" << cutoff << "\"\n";
    EXPECT_EQ(ie_period_window_ok("A01", "B01", "ABC", 'S', datchk(Getsysdate())), ok) << cutoff;
  }
}

TEST(JournalDetailsRules, TheDefaultSourceCompanyIsTheFirstOfTheCurrentCompany) {
  fixture::RunCompany company(details_companies, "details_source");
  // A copy is needed, because the next line overwrites the global name in place.
  const std::string was = Get_wdname();
  std::snprintf(Get_wdname(), 16, "DEMO");
  char source[4] = "";
  EXPECT_EQ(ie_default_source_company(source), 1);
  EXPECT_STREQ(source, "B01");
  std::snprintf(Get_wdname(), 16, "NONE");
  EXPECT_EQ(ie_default_source_company(source), 0);
  // The name is shared by the whole process, so it is put back for the tests that follow.
  std::snprintf(Get_wdname(), 16, "%s", was.c_str());
}

TEST(JournalDetailsRules, WhatTheShortNameAllowsATargetJournal) {
  fixture::RunCompany company(details_companies, "details_short_name", std::vector<std::string>{"DA0582"});
  std::filesystem::create_directories(company.file("ce"));
  // ABC has a lower-case n and XYZ a capital N; only the lower-case one bars amendment below. XYZ
  // has no TARGETPROJ, which counts as not wanted.
  std::ofstream(company.file("ce/trans.ini")) << "[ABC]\nJOURNAMEND=\"n\"\nTARGETPROJ=\"y\"\n[XYZ]\nJOURNAMEND=\"N\"\n";
  nljrn_ext_rec ext{};
  std::snprintf(ext.short_name, sizeof ext.short_name, "ABC");
  ext.ie_status[0] = 'T';
  EXPECT_EQ(ie_journal_amend_barred(ext), 1);
  EXPECT_EQ(ie_target_project_wanted(ext), 1);
  ext.ie_status[0] = 'S';
  EXPECT_EQ(ie_journal_amend_barred(ext), 0);  // only target journals
  ext.ie_status[0] = 'T';
  std::snprintf(ext.short_name, sizeof ext.short_name, "XYZ");
  EXPECT_EQ(ie_journal_amend_barred(ext), 0);  // the letters compare exactly
  EXPECT_EQ(ie_target_project_wanted(ext), 0);
}

}  // namespace
