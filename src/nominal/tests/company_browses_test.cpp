// The inter-company look-ups: which rows they show and what F9 returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/nominal/intercompany/company_browses.h"
#include "tools/run_company.h"

namespace {

const char* const company_browse_rows_text = R"(
system IEFILESDD "ie/"
system IE_INSTAL "NO"
table iecodet.m
row
 company_code "A01"
 description "Alpha Trading"
 pseudo_co_ind "N"
 wd_co "DEMO"
row
 company_code "B01"
 description "Beta Holdings"
 pseudo_co_ind "n"
 wd_co "OTHER"
row
 company_code "PS1"
 description "Pseudo Group"
 pseudo_co_ind "y"
 wd_co "DEMO"
table iemcdet.m
row
 machine_code "M01"
 description "First machine"
table iecmtyp.m
row
 trans_type "GLJ"
 description "Ledger journals"
)";

TEST(CompanyBrowses, RealPseudoAndIdentifierCompanies) {
  // One key for each look-up, in order: F1 leaves the real companies, F9 takes the first pseudo
  // company, F1 leaves the list for OTHER.
  fixture::RunCompany company(company_browse_rows_text, "company_browses", std::vector<std::string>{},
                              "<F1>\n<F9>\n<F1>\n");
  char code[4] = "";
  EXPECT_EQ(ie_real_company_browse(code), 1);
  // Taken before the next look-up, which shows "Pseudo Group" and would spoil the check that it is
  // absent here.
  std::string capture = company.capture();
  EXPECT_NE(capture.find("Alpha Trading"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Beta Holdings"), std::string::npos) << capture;  // "n" counts as "N"
  EXPECT_EQ(capture.find("Pseudo Group"), std::string::npos) << capture;
  EXPECT_EQ(ie_pseudo_company_browse(1, code), 9);
  // PS1 is marked with a small "y", so the pseudo list ignores case too.
  EXPECT_STREQ(code, "PS1");
  EXPECT_EQ(ie_company_browse_by_wd(1, code, "OTHER"), 1);
  capture = company.capture();
  EXPECT_NE(capture.find("Inter-company companies of OTHER"), std::string::npos) << capture;
}

TEST(CompanyBrowses, MachinesAndTransactionTypes) {
  fixture::RunCompany company(company_browse_rows_text, "code_browses", std::vector<std::string>{}, "<F9>\n<F9>\n");
  char code[4] = "";
  // This look-up answers 1 after a row is chosen with F9, where the machine look-up below answers
  // 9; a caller cannot test both alike.
  EXPECT_EQ(ie_trans_type_browse(1, code), 1);
  EXPECT_STREQ(code, "GLJ");
  EXPECT_EQ(ie_machine_browse(1, code), 9);  // from "GLJ" on: the first machine
  EXPECT_STREQ(code, "M01");
}

}  // namespace
