// Company code checks of the transfer programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "src/datafile/list/linked_list.h"
#include "src/nominal/intercompany/company_checks.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const char* const company_checks_rows = R"(
system IEFILESDD "ie/"
system IE_INSTAL "NO"
table iecodet.m
row
 company_code "A01"
 wd_co "DEMO"
row
 company_code "B01"
 wd_co "OTHER"
row
 company_code "C01"
 wd_co "DEMO"
row
 company_code "PS1"
 pseudo_co_ind "y"
 wd_co "DEMO"
)";

TEST(CompanyChecks, RealCompaniesAndThoseOfACompanyIdentifier) {
  fixture::RunCompany company(company_checks_rows, "company_checks");
  // Yes is -1 and no is 0, both for a pseudo company and for an unknown code; the unknown code is
  // also named in the system log.
  EXPECT_EQ(ie_real_company_check("A01"), -1);
  EXPECT_EQ(ie_real_company_check("PS1"), 0);  // either case marks a pseudo company
  EXPECT_EQ(ie_real_company_check("ZZZ"), 0);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("ZZZ"), std::string::npos) << log;

  iecodet_rec row{};
  // The sense is reversed here: 0 means that the company belongs to the identifier, 1 that it does
  // not. A01 exists but belongs to DEMO, so it gives 1 for OTHER.
  EXPECT_EQ(ie_wd_company_other(1, "OTHER", "B01", &row), 0);
  EXPECT_STREQ(row.company_code, "B01");
  EXPECT_EQ(ie_wd_company_other(1, "OTHER", "A01", &row), 1);
  EXPECT_EQ(ie_wd_company_other(1, "NONE", "A01", &row), 1);

  // Copied into a string because the next line overwrites the global buffer itself; the old name
  // is put back at the end.
  const std::string was = Get_wdname();
  std::snprintf(Get_wdname(), 16, "DEMO");
  LinkedList all{};
  // "ALL" takes the companies of the current identifier DEMO, the pseudo company PS1 included, and
  // leaves out B01 of OTHER.
  EXPECT_EQ(ie_company_list_load(&all, "ALL"), 3);
  char code[4];
  std::vector<std::string> codes;
  for (int found = list_read(&all, "F", 0, nullptr, code); found > 0 || found == -1;
       found = list_read(&all, "N", 0, nullptr, code)) {
    codes.push_back(code);
    // Stops a list that never ends after six codes, so the comparison fails instead of the test
    // hanging.
    if (codes.size() > 5) break;
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"A01", "C01", "PS1"}));
  list_free(&all);
  LinkedList one{};
  // A single code is loaded although B01 belongs to OTHER and DEMO is current.
  EXPECT_EQ(ie_company_list_load(&one, "B01"), 1);
  list_free(&one);
  std::snprintf(Get_wdname(), 16, "%s", was.c_str());
}

// A company table that is there but cannot be opened is not one without
// companies: the run stops naming it rather than load no company.
TEST(CompanyChecks, ACompanyTableThatCannotBeOpenedStopsTheRun) {
  fixture::RunCompany company(company_checks_rows, "company_checks_damaged");
  ASSERT_TRUE(fixture::damage_table(company.file("ie/iecodet.m")));
  // The block runs in a child process. A load that returns would exit with 0 or 2, so code 1 can
  // only come from the stop itself, whose error output must name the table.
  EXPECT_EXIT(
      {
        LinkedList one{};
        std::exit(ie_company_list_load(&one, "ALL") == 0 ? 0 : 2);
      },
      testing::ExitedWithCode(1), "iecodet.m");
}

}  // namespace
