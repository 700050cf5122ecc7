// The control lines of an inter-company journal made at its authorisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/nominal/intercompany/control_lines.h"
#include "src/nominal/journals/journal_authorisation.h"
#include "src/nominal/journals/journal_extension.h"
#include "src/nominal/intercompany/target_company.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/projects/project_tables.h"
#include "src/nominal/journals/journal_project_codes.h"
#include "tools/test_rows.h"
#include "tools/run_company.h"

namespace {

const char* const control_company = R"(
system NLBASECURR "GBP"
system NLYEAR "25"
system NLPERIOD "05"
system NLCODESTR "4"
system NLCCSTR ""
system LOCALDEC "2"
system PR_INSTAL "NO"
system IE_INSTAL "YES"
system IEFILESDD "ie/"
system IECONTMETH "1"
system NLFORCEIEC "YES"
system NLDISPACT "NONE"
system NLVATLINES "NO"
table nlmast.m
row
 code "4000"
 currency "GBP"
row
 code "5000"
 currency "GBP"
row
 code "1100"
 currency "GBP"
row
 code "1200"
 currency "GBP"
table nlcode.m
table cecont.m
row
 control_key "IACTABCGBP"
 control_account "1100"
 allowed_disc "1200"
table nljrnie.m
table nljrnauth.m
table nljrn.m
table nluact.m
row
 user "U"
 manager "U"
 name "The authoriser"
 allow_authorise "y"
 authorise_limit -1.0
)";

// The base currency and the currency type of the journal's lines: every
// line currency needs its rate at authorisation, the base currency too.
const char* const control_base_currency = R"(table cencur.m
row
  0 "     GBP  "
  79 2
row
  0 "        01"
  45 "Sales"
)";

void control_journal_write(const char* short_name = "ABC") {
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  std::snprintf(page.key, sizeof page.key, "000000001     ");
  page.hold_indicator[0] = 'H';
  const double total = 100;
  std::memcpy(reinterpret_cast<char*>(&page) + 72, &total, sizeof total);
  std::memcpy(reinterpret_cast<char*>(&page) + 80, &total, sizeof total);
  const char* codes[] = {"", "4000", "5000"};
  for (int slot = 1; slot <= 2; ++slot) {
    std::snprintf(page.line_account[slot], sizeof page.line_account[slot], "%s", codes[slot]);
    std::snprintf(page.line_currency[slot], sizeof page.line_currency[slot], "GBP");
    std::snprintf(page.line_currency_type[slot], sizeof page.line_currency_type[slot], "01");
    std::snprintf(page.line_attribute[slot], sizeof page.line_attribute[slot], "GBP");
    std::snprintf(page.line_code1[slot], sizeof page.line_code1[slot], "B");
    page.line_base_amount[slot] = page.line_amount[slot] = page.line_second_value[slot] = slot == 1 ? 100 : -100;
    page.line_rate[slot] = 1;
  }
  std::snprintf(page.journal_date, sizeof page.journal_date, "%s", Getsysdate());
  std::memcpy(page.header_71 + 17, "   2", 4);
  std::memcpy(page.header_92, "   2", 4);
  std::snprintf(ext.ie_status, sizeof ext.ie_status, "S");
  std::snprintf(ext.orig_target_co, sizeof ext.orig_target_co, "B01");
  std::snprintf(ext.account_type, sizeof ext.account_type, "ACT");
  std::snprintf(ext.short_name, sizeof ext.short_name, "%s", short_name);
  std::snprintf(ext.authoriser, sizeof ext.authoriser, "U");
  ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
  ASSERT_GE(nljrn_AWritex(FileHandle(nljrn_file, 2), &page, &ext), 0);
}

// The lines of page 0: code, base amount and control letter.
std::vector<std::string> control_page_lines(nljrn_rec* page, nljrn_ext_rec* ext) {
  char key[121] = "000000001     ";
  EXPECT_GE(nljrn_AReadxD(FileHandle(nljrn_file, 2), key, 0, page, ext), 0);
  std::vector<std::string> lines;
  for (int slot = 1; slot <= 30; ++slot) {
    const std::string code = trimmed_right(page->line_account[slot]);
    if (code.empty()) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%s %.0f %s", code.c_str(), page->line_base_amount[slot], ext->ie_indicator[slot]);
    lines.push_back(text);
  }
  return lines;
}

// The account codes opened through the target company's system directory,
// which is closed again once they are open.
void open_codes(nl_coding* context) {
  const TableHandle sysdir(nl_target_sysdir_open(0));
  nl_open_codes(sysdir.handle(), context, 1);
}

TEST(ControlLines, AuthorisationBalancesEachLineOnTheControlAccounts) {
  fixture::RunCompany company(std::string(control_company) + control_base_currency, "control_lines", std::vector<std::string>{"DA0594"});
  control_journal_write();
  nl_coding context{};
  open_codes(&context);
  const std::vector<std::string> expected = {"4000 100 ",  "5000 -100 ", "1100 -100 B", "1100 100 B",
                                             "1200 100 C", "1200 -100 C"};
  // Debit and credit lines keep their own control lines; blank "D" codes make none.
  ASSERT_EQ(ie_control_lines_run("000000001", &context, "25", "05", 1), 1);
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  std::vector<std::string> lines = control_page_lines(&page, &ext);
  std::sort(lines.begin() + 2, lines.end());
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin() + 2, sorted.end());
  EXPECT_EQ(lines, sorted);
  // A second run first removes the lines of the first.
  ASSERT_EQ(ie_control_lines_run("000000001", &context, "25", "05", 1), 1);
  std::vector<std::string> again = control_page_lines(&page, &ext);
  std::sort(again.begin() + 2, again.end());
  EXPECT_EQ(again, sorted);

  EXPECT_EQ(nl_authorise_journal("U", "000000001", &context), 0);
  control_page_lines(&page, &ext);
  double debit = 0, credit = 0;
  std::memcpy(&debit, reinterpret_cast<const char*>(&page) + 72, sizeof debit);
  std::memcpy(&credit, reinterpret_cast<const char*>(&page) + 80, sizeof credit);
  EXPECT_DOUBLE_EQ(debit, 300);
  EXPECT_DOUBLE_EQ(credit, 300);
  EXPECT_EQ(page.hold_indicator[0], ' ');
  EXPECT_EQ(trimmed_right(ext.authorised_by), "U");
  nl_close_codes(&context);
}

TEST(ControlLines, WithoutAControlRecordNothingChangesAndAuthorisationRefuses) {
  fixture::RunCompany company(std::string(control_company) + control_base_currency, "control_lines_missing", std::vector<std::string>{"DA0594"});
  control_journal_write("XYZ");
  nl_coding context{};
  open_codes(&context);
  EXPECT_EQ(ie_control_lines_run("000000001", &context, "25", "05", 1), 0);
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  EXPECT_EQ(control_page_lines(&page, &ext), (std::vector<std::string>{"4000 100 ", "5000 -100 "}));
  EXPECT_EQ(nl_authorise_journal("U", "000000001", &context), 22);
  control_page_lines(&page, &ext);
  EXPECT_EQ(page.hold_indicator[0], 'H');
  nl_close_codes(&context);
}


// Journal 000000001 as control_journal_write leaves it, with page /001
// holding only a control line of an earlier run.
void control_stale_page_write() {
  const int handle = FileHandle(nljrn_file, 2);
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  std::snprintf(page.key, sizeof page.key, "000000001 /001");
  std::snprintf(page.line_account[1], sizeof page.line_account[1], "1200");
  page.line_base_amount[1] = 100;
  std::snprintf(ext.ie_indicator[1], sizeof ext.ie_indicator[1], "C");
  ASSERT_GE(nljrn_AWritex(handle, &page, &ext), 0);
}

// A page left with control lines alone goes; the journal's first page, with
// its totals and inter-company details, stays and takes the new lines.
TEST(ControlLines, AGenerationAgainDeletesOnlyThePagesOfOldControlLines) {
  fixture::RunCompany company(control_company, "control_lines_pages", std::vector<std::string>{"DA0594"});
  control_journal_write();
  control_stale_page_write();
  nl_coding context{};
  open_codes(&context);
  ASSERT_EQ(ie_control_lines_run("000000001", &context, "25", "05", 1), 1);
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  std::vector<std::string> lines = control_page_lines(&page, &ext);
  std::sort(lines.begin() + 2, lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"4000 100 ", "5000 -100 ", "1100 -100 B", "1100 100 B", "1200 -100 C",
                                             "1200 100 C"}));
  EXPECT_STREQ(ext.orig_target_co, "B01");
  char key[121] = "000000001 /001";
  EXPECT_LT(nljrn_AReadxD(FileHandle(nljrn_file, 2), key, 0, &page, &ext), 0);
  nl_close_codes(&context);
}

// Control lines that do not fit on the journal's last page go to a new page
// that carries the journal's header as every page does: its lines post by
// the page's dates and period.
TEST(ControlLines, ANewPageOfControlLinesKeepsTheJournalsHeader) {
  fixture::RunCompany company(control_company, "control_lines_new_page", std::vector<std::string>{"DA0594"});
  control_journal_write();
  {
    const int handle = FileHandle(nljrn_file, 2);
    nljrn_rec page{};
    nljrn_ext_rec ext{};
    char key[121] = "000000001     ";
    ASSERT_GE(nljrn_AReadxD(handle, key, 1, &page, &ext), 0);
    // Page 0 full: thirty lines of 10, debit and credit in turn.
    for (int slot = 1; slot <= 30; ++slot) {
      std::snprintf(page.line_account[slot], sizeof page.line_account[slot], "%s", slot % 2 ? "4000" : "5000");
      std::snprintf(page.line_currency[slot], sizeof page.line_currency[slot], "GBP");
    std::snprintf(page.line_currency_type[slot], sizeof page.line_currency_type[slot], "01");
      std::snprintf(page.line_attribute[slot], sizeof page.line_attribute[slot], "GBP");
      std::snprintf(page.line_code1[slot], sizeof page.line_code1[slot], "B");
      page.line_base_amount[slot] = page.line_amount[slot] = page.line_second_value[slot] = slot % 2 ? 10 : -10;
      page.line_rate[slot] = 1;
    }
    std::snprintf(page.date, sizeof page.date, "14/05/25");
    std::snprintf(page.description, sizeof page.description, "Recharge");
    std::memcpy(page.header_50 + 4, "05", 2);
    page.journal_code[0] = 'N';
    std::snprintf(page.journal_date, sizeof page.journal_date, "15/05/25");
    std::snprintf(page.journal_codes[0], sizeof page.journal_codes[0], "NJ");
    std::memcpy(page.header_92, "  30", 4);
    ASSERT_GE(nljrn_ARewritex(handle, &page, &ext), 0);
  }
  nl_coding context{};
  open_codes(&context);
  ASSERT_EQ(ie_control_lines_run("000000001", &context, "25", "05", 1), 1);
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  char key[121] = "000000001 /001";
  ASSERT_GE(nljrn_AReadxD(FileHandle(nljrn_file, 2), key, 0, &page, &ext), 0);
  EXPECT_EQ(trimmed_right(page.line_account[1]), "1100");
  EXPECT_EQ(trimmed_right(page.line_account[4]), "1200");
  EXPECT_STREQ(ext.ie_indicator[4], "C");
  EXPECT_STREQ(page.date, "14/05/25");
  EXPECT_STREQ(page.description, "Recharge");
  EXPECT_STREQ(page.hold_indicator, "H");
  EXPECT_EQ(std::string(page.header_50 + 4, 2), "05");
  EXPECT_EQ(page.journal_code[0], 'N');
  EXPECT_STREQ(page.journal_date, "15/05/25");
  EXPECT_STREQ(page.journal_codes[0], "NJ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&page) + 88, 3), "  4");
  double total = 1;
  std::memcpy(&total, reinterpret_cast<const char*>(&page) + 72, sizeof total);
  EXPECT_EQ(total, 0);  // the journal's totals stay on page 0
  nl_close_codes(&context);
}

// With project codes kept beside the pages, the tidy clears the codes of
// the control lines it removes and takes the codes row of a page it deletes
// with the page: a page made again under that key starts without them.
TEST(ControlLines, TheTidyTakesTheProjectCodesOfWhatItRemoves) {
  std::string text = control_company;
  text.replace(text.find("system PR_INSTAL \"NO\""), std::strlen("system PR_INSTAL \"NO\""), "system PR_INSTAL \"YES\"");
  fixture::RunCompany company(text + "table prjx.m\n", "control_lines_codes", std::vector<std::string>{"DA0594", "DA0582"});
  control_journal_write();
  control_stale_page_write();
  {
    // A control line of an earlier run left on page 0 too.
    const int handle = FileHandle(nljrn_file, 2);
    nljrn_rec page{};
    nljrn_ext_rec ext{};
    char key[121] = "000000001     ";
    ASSERT_GE(nljrn_AReadxD(handle, key, 1, &page, &ext), 0);
    std::snprintf(page.line_account[3], sizeof page.line_account[3], "1100");
    page.line_base_amount[3] = -100;
    std::snprintf(ext.ie_indicator[3], sizeof ext.ie_indicator[3], "B");
    ASSERT_GE(nljrn_ARewritex(handle, &page, &ext), 0);
  }
  ASSERT_GE(FileOpen(prjx_file, 2, 0), 0);
  for (const char* page_key : {"000000001     ", "000000001 /001"}) {
    prjx_rec codes{};
    std::snprintf(codes.key, sizeof codes.key, "%s", page_key);
    for (int slot = 1; slot <= 3; ++slot) {
      std::snprintf(codes.project[slot], sizeof codes.project[slot], "PROJ%d", slot);
      std::snprintf(codes.expense[slot], sizeof codes.expense[slot], "EXP%d", slot);
    }
    ASSERT_TRUE(prjx_write(&codes, 2, 1));
  }
  ASSERT_TRUE(ie_journal_tidy("000000001", 2));
  FileCloseAll();
  prjx_rec codes{};
  ASSERT_TRUE(fixture::read_row(company.file("nl/prjx.m"), "000000001     ", &codes, sizeof codes));
  EXPECT_EQ(trimmed_right(codes.project[1]), "PROJ1");  // entered lines keep theirs
  EXPECT_EQ(trimmed_right(codes.expense[2]), "EXP2");
  EXPECT_EQ(trimmed_right(codes.project[3]), "");
  EXPECT_EQ(trimmed_right(codes.expense[3]), "");
  EXPECT_FALSE(fixture::read_row(company.file("nl/prjx.m"), "000000001 /001", &codes, sizeof codes));
}

// At a terminal a failure is told once the run's transaction is over, not
// in a pop-up that waits inside it (here the caller's, which the run's
// shares).
TEST(ControlLines, AFailureAtATerminalIsToldAfterTheTransaction) {
  fixture::RunCompany company(control_company, "control_lines_told", std::vector<std::string>{"DA0594"},
                              "<F4>\n<ENTER>\n");
  control_journal_write("XYZ");
  set_run_attended(true);
  nl_coding context{};
  open_codes(&context);
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(ie_control_lines_run("000000001", &context, "25", "05", 0), 0);
  EXPECT_EQ(company.capture().find("No inter-company control record"), std::string::npos) << company.capture();
  dbi_abortx();
  set_run_attended(false);
  EXPECT_NE(company.capture().find("No inter-company control record"), std::string::npos) << company.capture();
  nl_close_codes(&context);
}

// With conversion records (DA0659) a control account in another currency
// takes the line's base amount converted through them (a dollar is half a
// pound), and each control line carries the entered line's transaction rates
// and the reporting rates of that conversion.
TEST(ControlLines, UnderConversionRecordsTheControlCurrencyIsConvertedWithItsRates) {
  std::string text = control_company;
  const std::string dollars = "row\n code \"1100\"\n currency \"GBP\"\n";
  text.replace(text.find(dollars), dollars.size(), "row\n code \"1100\"\n currency \"USD\"\n");
  text += R"(table nljrne.m
table cencur.m
row
  0 "     GBP  "
  79 2
row
  0 "     USD  "
  79 2
row
from_currency "GBP"
year "25"
to_currency "USD"
currency_type "01"
operator "/"
frequency "Y"
decimals 2
table cerate.m
row
from_currency "GBP"
year "25"
to_currency "USD"
currency_type "01"
rate 2
)";
  fixture::RunCompany company(text, "control_lines_conversion", std::vector<std::string>{"DA0594", "DA0659"});
  {
    control_journal_write();
    char key[121] = "000000001     ";
    nljrn_rec page{};
    nljrn_ext_rec ext{};
    ASSERT_GE(nljrn_AReadxD(FileHandle(nljrn_file, 2), key, 1, &page, &ext), 0);
    for (int slot = 1; slot <= 2; ++slot) {
      std::snprintf(page.line_currency_type[slot], sizeof page.line_currency_type[slot], "01");
      ext.txn_rate1[slot] = 1.25;
      std::snprintf(ext.txn_op1[slot], sizeof ext.txn_op1[slot], "*");
    }
    ASSERT_GE(nljrn_ARewritex(FileHandle(nljrn_file, 2), &page, &ext), 0);
  }
  nl_coding context{};
  open_codes(&context);
  ASSERT_EQ(ie_control_lines_run("000000001", &context, "25", "05", 1), 1);
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  control_page_lines(&page, &ext);
  int dollar_lines = 0;
  for (int slot = 3; slot <= 6; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_DOUBLE_EQ(ext.txn_rate1[slot], 1.25);
    EXPECT_STREQ(ext.txn_op1[slot], "*");
    if (trimmed_right(page.line_account[slot]) != "1100") continue;
    ++dollar_lines;
    EXPECT_STREQ(page.line_attribute[slot], "USD");
    EXPECT_DOUBLE_EQ(std::abs(page.line_second_value[slot]), 200);
    EXPECT_DOUBLE_EQ(ext.rep_rate1[slot], 2);
    EXPECT_STREQ(ext.rep_op1[slot], "*");  // pounds times 2 are dollars
  }
  EXPECT_EQ(dollar_lines, 2);
  nl_close_codes(&context);
}

}  // namespace
