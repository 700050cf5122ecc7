// Effective dates of documents: the rule of each document type, the order
// check against the last date used and its recording.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/pricing/reference/effective_dates.h"

namespace {

const char* const types = R"(
table cedoctype
row
  doc_type "002"
  eff_date_rule "2"
  last_eff_date "10/03/25"
row
  doc_type "003"
  eff_date_rule "3"
row
  doc_type "005"
  eff_date_rule "1"
)";

TEST(EffectiveDates, TheRuleOfTheTypeDecidesAnEarlierDate) {
  // One warning each for rule "2" with the flag, rule "1" and no row.
  fixture::RunCompany company(types, "eff_rules", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(eff_date_check("11/03/25", "11/03/25", "005", 1), -1);  // not earlier: no rule asked
  EXPECT_EQ(eff_date_check("10/03/25", "11/03/25", "002", 1), -1);  // warned, allowed
  EXPECT_EQ(eff_date_check("10/03/25", "11/03/25", "002", 0), -1);  // silently
  EXPECT_EQ(eff_date_check("10/03/25", "11/03/25", "003", 1), -1);  // silently by its rule
  EXPECT_EQ(eff_date_check("10/03/25", "11/03/25", "005", 1), 0);
  EXPECT_EQ(eff_date_check("10/03/25", "11/03/25", "009", 1), 0);   // no row: refused
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("--- wait 3"), std::string::npos);
  EXPECT_EQ(capture.find("--- wait 4"), std::string::npos);
  EXPECT_NE(capture.find("The effective date 10/03/25 is before the document date 11/03/25"), std::string::npos);
}

TEST(EffectiveDates, OrderCheckAndRecording) {
  fixture::RunCompany company(types, "eff_order", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(eff_date_order_check("10/03/25", "002"), -1);  // equal to the last date
  EXPECT_EQ(eff_date_order_check("09/03/25", "002"), 0);
  EXPECT_EQ(eff_date_order_check("01/01/20", "003"), -1);  // no last date yet
  EXPECT_NE(company.capture().find("before the last one used, 10/03/25"), std::string::npos);

  EXPECT_EQ(eff_date_record("15/03/25", "002"), -1);
  EXPECT_EQ(eff_date_record("", "002"), -1);  // a blank date records nothing
  EXPECT_EQ(eff_date_record("20/04/25", "011"), -1);  // a type without a row gets one
  EXPECT_EQ(eff_date_order_check("14/03/25", "002"), 0);
  EXPECT_EQ(eff_date_order_check("20/04/25", "011"), -1);
  EXPECT_EQ(eff_date_order_check("19/04/25", "011"), 0);
  EXPECT_EQ(eff_date_check("19/04/25", "20/04/25", "011", 0), 0);  // the new row has no rule
}

// Document types that cannot be read give no last date: an effective date
// is then not taken to be in order.
TEST(EffectiveDates, UnreadableTypesRefuseTheOrderCheck) {
  fixture::RunCompany company(types, "eff_damaged", {}, "<ENTER>\n");
  EXPECT_TRUE(fixture::damage_table(company.file("ce/cedoctype.m")));
  EXPECT_EQ(eff_date_order_check("01/01/30", "002"), 0);
  EXPECT_NE(company.capture().find("Document type 002 cannot be read"), std::string::npos) << company.capture();
}

TEST(EffectiveDates, WithoutDocumentTypesEveryDateIsInOrder) {
  fixture::RunCompany company("", "eff_absent");
  EXPECT_EQ(eff_date_order_check("01/01/20", "002"), -1);
  EXPECT_EQ(eff_date_record("01/01/20", "002"), -1);  // nothing to keep it in
}

// Document types that are there but cannot be opened keep no date: the
// recording is refused with a message, never reported done.
TEST(EffectiveDates, TypesThatCannotBeOpenedRefuseTheRecording) {
  fixture::RunCompany company(types, "eff_unopened", {}, "<ENTER>\n");
  ASSERT_TRUE(fixture::damage_table(company.file("ce/cedoctype.m")));
  EXPECT_EQ(eff_date_record("15/03/25", "002"), 0);
  EXPECT_NE(company.capture().find("The last effective date of document type 002 cannot be recorded"),
            std::string::npos)
      << company.capture();
}

// A type's row another user holds is waited for (CYCLOR_LOCKWAIT), then the
// recording is refused with a message, never reported done.
TEST(EffectiveDates, ARowHeldElsewhereIsWaitedForThenRefused) {
  fixture::RunCompany company(types, "eff_held", {}, "<ENTER>\n");
  setenv("CYCLOR_LOCKWAIT", "1", 1);
  int holder = -1;
  const int refused = fixture::with_row_held(
      [&] {
        holder = dbi_open(company.file("ce/cedoctype.m").c_str(), 2, 0, 0);
        char key[121] = "002";
        cedoctype_rec row{};
        ASSERT_EQ(dbi_read(holder, 1, key, 1, 1, &row, sizeof row), 0);
      },
      [](char) {}, [] { return eff_date_record("15/03/25", "002") == 0 ? 0 : 1; });
  unsetenv("CYCLOR_LOCKWAIT");
  dbi_close(holder, 0);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(eff_date_order_check("11/03/25", "002"), -1);  // the last date is still 10/03/25
  EXPECT_NE(company.capture().find("The last effective date of document type 002 cannot be recorded (status -8)"),
            std::string::npos)
      << company.capture();
}

}  // namespace
