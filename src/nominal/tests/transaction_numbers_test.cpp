// Inter-company transaction numbers and line keys.
#include <gtest/gtest.h>

#include <string>

#include "src/datafile/settings/syskeys.h"
#include "src/nominal/intercompany/transaction_numbers.h"
#include "tools/run_company.h"

namespace {

TEST(TransactionNumbers, ShortNumbersGetLeadingZeros) {
  char number[11] = "";
  {
    // The stored counter stands at 41 and the number handed out is 42, so it is raised before use.
    fixture::RunCompany company("system IESEQNUM \"0000041\"\n", "transaction_numbers");
    ASSERT_EQ(ie_next_trans_seqno(number), -1);
    EXPECT_STREQ(number, "0000000042");  // seven characters from the counter, three zeros before
  }
  // With no IESEQNUM setting no number can be given, and the answer is 0 instead of -1.
  fixture::RunCompany none("", "transaction_numbers_none");
  EXPECT_EQ(ie_next_trans_seqno(number), 0);
}

// A key is the ten-digit transaction number followed by a ten-digit line count. The count lives on
// between calls, so the order of these calls matters.
TEST(TransactionNumbers, TheLineCounterRestartsForEachTransaction) {
  EXPECT_EQ(std::string(ie_next_line_key("0000000001")), "00000000010000000001");
  EXPECT_EQ(std::string(ie_next_line_key("0000000001")), "00000000010000000002");
  EXPECT_EQ(std::string(ie_next_line_key("0000000002")), "00000000020000000001");
}

}  // namespace
