// Masked numbers and the VAT protocol counters of the ledgers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/settings/syskeys.h"
#include "src/common/numbers/masked_number.h"
#include "src/salesledger/vat_protocol_counters.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Checks the increment of masked numbers first, then the VAT protocol counters kept as system
// keys. The counter tests run in a RunCompany set up with the keys the case needs, and compare the
// answer, the number handed out and the stored value. An answer of -1 means done, 0 that a counter
// could not be had. The last two tests take a number inside a transaction and abort it, to check
// when the operator is told and in which words.
TEST(increment_masked_number, LettersDigitsAndFixedPositions) {
  // The first marker stands for a letter, the second for a digit. A 9 turns to 0 and a Z to A,
  // each carrying to the left: "AB-999" gives "AC-000", the dash being passed over. A carry out of
  // the leftmost place is lost ("Z9" gives "A0"), and a mask shorter than the number covers its
  // last characters, so "XY999" under "###" gives "XY000".
  const struct {
    const char* mask;
    const char* markers;
    const char* before;
    const char* after;
  } cases[] = {
      {"@#", "@#", "A9", "B0"},         {"@#", "@#", "Z9", "A0"},         {"@#", "@#", "z9", "a0"},
      {"@@", "@#", "ZZ", "AA"},         {"##", "@#", " 9", "10"},         {"@#", "@#", "  ", " 0"},
      {"#@", "@#", "  ", " A"},         {"@@-###", "@#", "AB-099", "AB-100"},
      {"@@-###", "@#", "AB-999", "AC-000"}, {"###", "@#", "XY123", "XY124"}, {"###", "@#", "XY999", "XY000"},
  };
  for (const auto& c : cases) {
    // The number is changed in place, so each case works on a writable copy.
    char number[16];
    std::strcpy(number, c.before);
    EXPECT_EQ(increment_masked_number(c.mask, c.markers, number), -1);
    EXPECT_STREQ(number, c.after) << c.mask << " '" << c.before << "'";
  }
}

// SLLASTVPI stands at the highest number and SLLASTVPC holds text that atoi reads as 0, so 000001
// follows both. There is no CBLASTVPR, which the tests of a missing counter rely on.
const std::string counters = R"(
system VATPROTSAM "NO"
system SLLASTVPI "999999"
system SLLASTVPC "AB"
system CBLASTVPP "000041"
)";

TEST(vat_protocol_counters, NextWrapsAndTakesTheLetterSet) {
  fixture::RunCompany company(counters, "vat_protocol_next");
  char out[8] = "";
  EXPECT_EQ(vat_protocol_next(out, "SL", "I", 0), -1);
  EXPECT_STREQ(out, "000001");
  EXPECT_STREQ(SysKeyValue("SLLASTVPI", "10"), "000001");
  // Both letters advance; out holds the second one's.
  EXPECT_EQ(vat_protocol_next(out, "SL", "", 0), -1);
  EXPECT_STREQ(out, "000001");
  EXPECT_STREQ(SysKeyValue("SLLASTVPI", "10"), "000002");
  // "CBLASTVPR" is missing: the payment counter still advances.
  EXPECT_EQ(vat_protocol_next(out, "CB", "", 0), 0);
  // For a ledger other than SL and PL the letters are P, then R: 000041 has become 000042 before R
  // is looked up and turns the answer to 0.
  EXPECT_STREQ(SysKeyValue("CBLASTVPP", "10"), "000042");
  EXPECT_EQ(vat_protocol_reset("SL", 0), -1);
  EXPECT_STREQ(SysKeyValue("SLLASTVPI", "10"), "000000");
  EXPECT_STREQ(SysKeyValue("SLLASTVPC", "10"), "000000");
  // A read gives the last number handed out and does not advance it.
  EXPECT_EQ(vat_protocol_counter(out, vat_protocol_read, "CBLASTVPP", 0), -1);
  EXPECT_STREQ(out, "000042");
}

TEST(vat_protocol_counters, OneCounterALedgerWhenShared) {
  fixture::RunCompany company(R"(
system VATPROTSAM "YES"
system SLLASTVPI "000010"
system SLLASTVPC "000020"
)",
                              "vat_protocol_same");
  char out[8] = "";
  // With "VATPROTSAM" at "YES" the letter C asked for is ignored: SL uses counter I, so 10 becomes
  // 11 and SLLASTVPC stays at 20.
  EXPECT_EQ(vat_protocol_next(out, "SL", "C", 0), -1);
  EXPECT_STREQ(out, "000011");
  EXPECT_STREQ(SysKeyValue("SLLASTVPC", "10"), "000020");
}

TEST(vat_protocol_counters, CheckChangesNothingAndFindsTheMissingCounter) {
  fixture::RunCompany company(R"(
system VATPROTSAM "NO"
system SLLASTVPI "000010"
system PLLASTVPI "000003"
system PLLASTVPC "000004"
)",
                              "vat_protocol_check");
  EXPECT_EQ(vat_protocol_check("PL"), -1);
  EXPECT_STREQ(SysKeyValue("PLLASTVPI", "10"), "000003");
  EXPECT_STREQ(SysKeyValue("PLLASTVPC", "10"), "000004");
  // SLLASTVPI exists, so the check gets as far as the letter C and ends the run there. EXPECT_EXIT
  // runs it in a child process, which lets the test program go on.
  EXPECT_EXIT(vat_protocol_check("SL"), testing::ExitedWithCode(1), "SLLASTVPC");
}

// A missing counter told in a pop-up (mode -1) is told once the document's
// transaction has ended, so that nobody's key holds its rows meanwhile.
TEST(vat_protocol_counters, AMissingCounterIsToldAfterTheTransaction) {
  fixture::RunCompany company(counters, "vat_protocol_told", {}, "<ENTER>\n");
  char out[8] = "";
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(vat_protocol_next(out, "CB", "R", -1), 0);
  // Taken while the transaction is still open, so it holds only what was told up to then.
  const std::string inside = company.capture();
  dbi_abortx();
  EXPECT_EQ(inside.find("CBLASTVPR"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("CBLASTVPR"), std::string::npos) << company.capture();
}

// A counter another user holds past the wait of the document's transaction
// is told as held, not missing, and fails the document: it gets no number,
// and the counter stays as it was.
TEST(vat_protocol_counters, ACounterHeldPastTheWaitFailsTheDocument) {
  fixture::RunCompany company(counters, "vat_protocol_held", {}, "<ENTER>\n");
  setenv("CYCLOR_LOCKWAIT", "0.1", 1);
  char out[8] = "";
  // 99 is no answer of vat_protocol_next. A failed ASSERT inside the lambda leaves only the
  // lambda, and the check of the answer below then fails as well.
  int answer = 99;
  std::string failure;
  fixture::while_row_held_elsewhere(company.path() + "/sysdir.m", "SLLASTVPI", [&] {
    ASSERT_EQ(dbi_beginx(), 0);
    answer = vat_protocol_next(out, "SL", "I", -1);
    // Asked before the abort, while the failed transaction is still open; a null answer becomes an
    // empty text, as std::string cannot be made from null.
    failure = dbi_failedx() ? dbi_failedx() : "";
    dbi_abortx();
  });
  // The environment belongs to the whole process, so a value left here would reach later tests.
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(answer, 0);
  EXPECT_STREQ(out, "");
  EXPECT_NE(failure.find("SLLASTVPI"), std::string::npos) << failure;
  const std::string told = company.capture();
  EXPECT_NE(told.find("holds system key SLLASTVPI"), std::string::npos) << told;
  EXPECT_EQ(told.find("missing"), std::string::npos) << told;
  EXPECT_STREQ(SysKeyValue("SLLASTVPI", "10"), "999999");
}

}  // namespace
