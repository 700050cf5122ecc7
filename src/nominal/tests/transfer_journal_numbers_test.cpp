// The numbers of journals created from transfers: which series, and numbers
// passed over because they are in use.
#include <gtest/gtest.h>

#include <string>

#include "src/datafile/settings/syskeys.h"
#include "src/nominal/intercompany/transfer_journal_numbers.h"
#include "src/nominal/journals/journal_register.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

TEST(TransferJournalNumbers, TheSeriesOfTheSourceAndNumbersInUsePassedOver) {
  fixture::RunCompany company(R"(
system NLSEQJRN "YES"
system NLVATLINES "NO"
system IE_INSTAL "NO"
system NLLASTJRN "000000500"
system NLLASTJN05 "J50000010"
system NLFORMJN05 "J5#######"
system NLLASTJNIE "IE0000001"
system NLFORMJNIE "IE#######"
table nljrn.m
row
 journal_key "J50000011     "
table nljreg.m
row
 journal "J50000012 "
 status "D"
)",
                              "transfer_numbers");
  char number[11] = "";
  ASSERT_EQ(ie_journal_number_next(number, 5, 0, 1, 2, 2), -1);
  EXPECT_STREQ(number, "J50000013");  // 11 is a journal, 12 registered
  ASSERT_EQ(ie_journal_number_new(number, 5, 1, 0, 2, 2), -1);
  EXPECT_STREQ(number, "IE0000002 ");  // the inter-company series first
  ASSERT_EQ(ie_journal_number_next(number, 7, 0, 1, 2, 2), -1);
  EXPECT_STREQ(number, "000000501");  // no series of source 7
  nljreg_rec registered{};
  ASSERT_TRUE(fixture::read_row(company.file("nl/nljreg.m"), "J50000013 ", &registered, sizeof registered));
  EXPECT_STREQ(registered.status, "G");
  ASSERT_TRUE(fixture::read_row(company.file("nl/nljreg.m"), "IE0000002 ", &registered, sizeof registered));
  EXPECT_STREQ(registered.status, "U");
}

}  // namespace
