// Numbering fixed-asset templates: numbers in use are skipped, the counter
// wraps after 99999 and is stored back, a missing counter or templates that
// cannot be read give no number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/assets/fixed_assets/fa_template_numbers.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::string numbered_company(const char* counter) {
  return std::string("system FAFILESDD \"fa/\"\nsystem FATEMPLATE \"") + counter + R"("
table fatemp.m
row
template_no "T00004  "
row
template_no "T00005  "
row
template_no "T99999  "
row
template_no "T00001  "
)";
}

}  // namespace

TEST(FaTemplateNumbers, NextFreeNumberIsTakenAndStored) {
  const struct {
    const char* counter;
    const char* number;
    const char* stored;
  } cases[] = {
      {"00003", "T00006", "00006"},  // 4 and 5 are in use
      {"00006", "T00007", "00007"},
      {"99998", "T00002", "00002"},  // 99999 and then 1 are in use
      {"99999", "T00002", "00002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    fixture::RunCompany company(numbered_company(c.counter), std::string("fa_numbers_") + c.counter);
    char number[9] = {};
    ASSERT_EQ(next_fa_template_number(number, sizeof number), 1);
    EXPECT_STREQ(number, c.number);
    EXPECT_STREQ(SysKeyValue("FATEMPLATE", "10"), c.stored);
  }
}

TEST(FaTemplateNumbers, MissingCounterGivesNoNumber) {
  fixture::RunCompany company("system FAFILESDD \"fa/\"\ntable fatemp.m\n", "fa_numbers_missing");
  company.script("<ENTER>\n");
  char number[9] = "unset";
  EXPECT_EQ(next_fa_template_number(number, sizeof number), 0);
  EXPECT_STREQ(number, "unset");
  EXPECT_NE(company.capture().find("FATEMPLATE"), std::string::npos);
}

// Met inside the caller's transaction the message waits for no key there:
// it is told once the transaction has ended.
TEST(FaTemplateNumbers, MissingCounterInsideATransactionIsToldAfterIt) {
  fixture::RunCompany company("system FAFILESDD \"fa/\"\ntable fatemp.m\n", "fa_numbers_missing_inside");
  company.script("<ENTER>\n");
  ASSERT_GE(dbi_beginx(), 0);
  char number[9] = "unset";
  EXPECT_EQ(next_fa_template_number(number, sizeof number), 0);
  EXPECT_EQ(company.capture().find("FATEMPLATE"), std::string::npos) << company.capture();
  dbi_abortx();
  EXPECT_NE(company.capture().find("FATEMPLATE"), std::string::npos) << company.capture();
}

// Templates that cannot be read (their file damaged) are not taken for none
// holding the number: no template number is given and the counter stays.
TEST(FaTemplateNumbers, UnreadableTemplatesGiveNoNumber) {
  fixture::RunCompany company(numbered_company("00003"), "fa_numbers_damaged");
  company.script("<ENTER>\n<ENTER>\n");
  ASSERT_TRUE(fixture::damage_table(company.file("fa/fatemp.m")));
  char number[9] = "unset";
  EXPECT_EQ(next_fa_template_number(number, sizeof number), 0);
  EXPECT_STREQ(number, "unset");
  EXPECT_STREQ(SysKeyValue("FATEMPLATE", "10"), "00003");
  EXPECT_NE(company.capture().find("Template number T00004: the templates could not be read"), std::string::npos)
      << company.capture();
}

TEST(FaAssetNumbers, NumbersHeldByTemplatesOrAssetsAreSkipped) {
  fixture::RunCompany company(R"(system FAFILESDD "fa/"
system FALASTNO "0000000041                    "
table fatemp.m
row
template_no "T00001  "
asset_no "0000000042    "
table famast.m
row
asset_number "0000000043    "
)",
                              "fa_asset_numbers");
  char number[11] = {};
  ASSERT_EQ(next_fa_asset_number(number, sizeof number), 1);
  EXPECT_STREQ(number, "0000000044");
  EXPECT_EQ(std::string(SysKeyValue("FALASTNO", "40")), "0000000044" + std::string(20, ' '));
  ASSERT_EQ(next_fa_asset_number(number, sizeof number), 1);
  EXPECT_STREQ(number, "0000000045");
}

TEST(FaAssetNumbers, MissingCounterGivesNoNumber) {
  fixture::RunCompany company("system FAFILESDD \"fa/\"\ntable fatemp.m\ntable famast.m\n", "fa_asset_missing");
  company.script("<ENTER>\n");
  char number[11] = "unset";
  EXPECT_EQ(next_fa_asset_number(number, sizeof number), 0);
  EXPECT_STREQ(number, "unset");
  EXPECT_NE(company.capture().find("FALASTNO"), std::string::npos);
}

// Templates that cannot be read (their file damaged) are not taken for none
// holding a number: no number is given and the counter stays.
TEST(FaAssetNumbers, UnreadableTemplatesGiveNoNumber) {
  fixture::RunCompany company(R"(system FAFILESDD "fa/"
system FALASTNO "0000000041                    "
table fatemp.m
row
template_no "T00001  "
asset_no "0000000042    "
table famast.m
)",
                              "fa_asset_templates_damaged");
  company.script("<ENTER>\n<ENTER>\n");
  ASSERT_TRUE(fixture::damage_table(company.file("fa/fatemp.m")));
  char number[11] = "unset";
  EXPECT_EQ(next_fa_asset_number(number, sizeof number), 0);
  EXPECT_STREQ(number, "unset");
  EXPECT_EQ(std::string(SysKeyValue("FALASTNO", "40")), "0000000041" + std::string(20, ' '));
  EXPECT_NE(company.capture().find("could not be read"), std::string::npos) << company.capture();
}

// The asset counter another user holds, met at a terminal inside the
// caller's transaction: a bounded wait that asks nothing there, no number,
// the transaction failed, and the operator told once it has ended.
TEST(FaAssetNumbers, AHeldCounterInsideATransactionIsWaitedForAskingNothing) {
  fixture::RunCompany company("system FAFILESDD \"fa/\"\nsystem FALASTNO \"0000000007\"\ntable fatemp.m\n"
                              "table famast.m\n",
                              "fa_asset_counter_held", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int given = 1;
  int committed = 0;
  std::string inside;
  fixture::while_row_held_elsewhere(company.file("sysdir.m"), "FALASTNO", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    char number[11] = {};
    given = next_fa_asset_number(number, sizeof number);
    inside = company.capture();
    committed = dbi_commitx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_EQ(given, 0);
  EXPECT_LT(committed, 0) << "the transaction given up is rolled back";
  EXPECT_EQ(inside.find("FALASTNO"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("FALASTNO"), std::string::npos) << company.capture();
  EXPECT_STREQ(SysKeyValue("FALASTNO", "10"), "0000000007");
}

// A counter that cannot be stored back gives no number: inside the caller's
// transaction the transaction fails and the operator is told why once it has
// ended.
TEST(FaAssetNumbers, ACounterNotStoredBackIsToldAfterTheTransaction) {
  fixture::RunCompany company("system FAFILESDD \"fa/\"\nsystem FALASTNO \"0000000007\"\ntable fatemp.m\n"
                              "table famast.m\n",
                              "fa_asset_counter_not_written", {}, "<ENTER>\n<ENTER>\n");
  ASSERT_GE(dbi_beginx(), 0);
  char number[11] = "unset";
  const int given = take_fa_asset_number(number, sizeof number, {"record_locked", "syskey_not_found", nullptr},
                                         [](const char*) {
                                           // The counter's handle left standing on no row: its rewrite fails.
                                           EXPECT_EQ(dbi_read(FileHandle(SYSDIR_FILE_NUMBER, 2), readmode::exact,
                                                              "", 1, lockflag::none, nullptr, 0),
                                                     dbstatus::missing);
                                           return FaLookUp::absent;
                                         });
  const std::string inside = company.capture();
  EXPECT_LT(dbi_commitx(), 0) << "the transaction fails";
  EXPECT_EQ(given, 0);
  EXPECT_STREQ(number, "unset");
  EXPECT_EQ(inside.find("FALASTNO could not be written"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("FALASTNO could not be written"), std::string::npos) << company.capture();
  EXPECT_STREQ(SysKeyValue("FALASTNO", "10"), "0000000007");
}
