// Cheque numbers, the duplicate policy over a batch and the numbering of
// the cash-book history.
#include "src/cheques/cheque_numbers/cheque_numbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/cheques/cheque_numbers/cash_history.h"
#include "src/cyclor/tests/test_resources.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/cheques/tests/cash_book_company.h"
#include "tools/run_company.h"

namespace {

// Checks cheque numbers from their printed text to their use, then the sequence numbers of the
// cash-book history. Each test builds a small company from fixture text, and most of them script
// the keys that answer the expected messages; these are used up in order, so the calls and the
// script must be changed together. The cheque functions answer -1 for yes and 0 for no, whereas
// history_sequence_write returns the sequence it wrote, or 0 when it wrote none. The duplicate
// tests share one fixture and differ in who decides: the CBDUPCHEQ setting with the operator, or
// flags passed by the caller.
TEST(ChequeNumbers, TextsCarryTheCheckDigitOnlyForScheduleCheques) {
  fixture::RunCompany company("system CECHEQNUM \"6\"\n", "cheque_number_text");
  const struct {
    double number;
    const char* type;
    const char* text;
  } cases[] = {{123456, "P", "1234565"}, {123456, "C", "123456"}, {42, "C", "000042"}, {0, "P", "0000000"}};
  for (const auto& c : cases) EXPECT_STREQ(cheque_number_text(c.number, c.type), c.text) << c.number << c.type;
}

TEST(ChequeNumbers, OnlyWholeNumbersOfZeroOrMoreAreValid) {
  fixture::RunCompany company("", "cheque_number_valid");
  TestResources resources(company.file("resources"), "");
  // One ENTER for each of the four refused texts; the two accepted ones show no message.
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  const struct {
    const char* text;
    int result;
    double number;
  } cases[] = {{"123456", -1, 123456}, {"0", -1, 0}, {"", 0, 7}, {"abc", 0, 7}, {"-5", 0, 7}, {"12.5", 0, 7}};
  for (const auto& c : cases) {
    // A value none of the texts contains, so a refused text can be seen to leave the caller's
    // number untouched.
    double number = 7;
    EXPECT_EQ(cheque_number_valid(c.text, &number), c.result) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
  }
  EXPECT_NE(company.capture().find("whole number of 0 or more"), std::string::npos) << company.capture();
}

// Bank "BANK1" has issued cheque 000102; batch 00000001 holds the lock
// marker, three cheque documents (the first with a second page) and batch
// 00000002 one more.
std::string batch_row(const char* batch, const char* reference, int page, const char* status) {
  char key[121];
  cash_book_fixture::document_key(key, batch, reference, page);
  return "row\nbatch_key \"" + std::string(key) + "\"\nstatus \"" + status + "\"\npayment_type \"C\"\n";
}

std::string duplicate_fixture() {
  // The register key is the bank padded to 16 characters, then the number padded to 10. The batch
  // row with a key of only the batch number and status "n" is the lock marker, which is no cheque.
  std::string text = R"(
system CBFILESDD "cb/"
system CECHEQNUM "6"
table cbchq.m
row
cheque_key "BANK1           000102    "
table cbbatch.m
row
batch_key "00000001                        "
status "n"
)";
  // Four rows but three cheques: the second page of R1 belongs to the first cheque, and R9 lies in
  // another batch. A range for batch 00000001 therefore covers three numbers.
  text += batch_row("00000001", "R1", 1, " ") + batch_row("00000001", "R1", 2, " ") +
          batch_row("00000001", "R2", 1, " ") + batch_row("00000001", "R3", 1, " ") +
          batch_row("00000002", "R9", 1, " ");
  return text;
}

TEST(ChequeNumbers, TheDuplicatePolicyDecidesOverTheWholeRange) {
  fixture::RunCompany company(duplicate_fixture(), "cheque_range_unused");
  TestResources resources(company.file("resources"), "");
  // WARN: F1 on the duplicate refuses the range; F9 takes it. NO refuses
  // after its message; YES takes any range unasked.
  company.script("<F1>\n<F9>\n<ENTER>\n<ENTER>\n");
  ASSERT_EQ(SysKeyPut("CBDUPCHEQ", "WARN"), -1);
  EXPECT_EQ(cheque_range_unused("00000001", "BANK1", 100),
            0);  // 100, 101, 102: the third is issued
  EXPECT_NE(company.capture().find("Cheque 000102 has already been issued"), std::string::npos);
  EXPECT_EQ(cheque_range_unused("00000001", "BANK1", 103),
            -1);                                                 // 103-105 are free: nothing asked
  EXPECT_EQ(cheque_range_unused("00000001", "BANK1", 101), -1);  // F9 on 102
  ASSERT_EQ(SysKeyPut("CBDUPCHEQ", "NO"), -1);
  EXPECT_EQ(cheque_range_unused("00000001", "BANK1", 102), 0);
  ASSERT_EQ(SysKeyPut("CBDUPCHEQ", "YES"), -1);
  EXPECT_EQ(cheque_range_unused("00000001", "BANK1", 102), -1);
  // The result reads opposite to the name: -1 means the number may be used. Here 000102 is already
  // issued, but the policy is still YES.
  EXPECT_EQ(cheque_no_in_use("000102", "BANK1"), -1);
  // An unknown policy refuses an issued number and shows the faulty value. Free numbers still
  // pass, and so does 000102 at BANK2, since the register is kept by bank.
  ASSERT_EQ(SysKeyPut("CBDUPCHEQ", "MAYBE"), -1);
  EXPECT_EQ(cheque_no_in_use("000102", "BANK1"), 0);
  EXPECT_EQ(cheque_no_in_use("000103", "BANK1"), -1);
  EXPECT_EQ(cheque_no_in_use("000102", "BANK2"), -1);
  EXPECT_NE(company.capture().find("CBDUPCHEQ \"MAYBE\""), std::string::npos) << company.capture();
}

TEST(ChequeNumbers, SkippingAllDuplicatesListsThem) {
  fixture::RunCompany company(duplicate_fixture(), "next_free_cheque");
  // The list is shared between calls, so it is emptied before this test looks for its own entry.
  cheque_duplicates().clear();
  double number = 102;
  // With a skip flag set the search moves from 102 to 103 without a question and notes 102 in the
  // list. With the accept flag, further down, the issued 102 is kept.
  int skip_all = 4;
  EXPECT_EQ(next_free_cheque(&number, "BANK1", "C", nullptr, &skip_all), -1);
  EXPECT_EQ(number, 103);
  EXPECT_EQ(cheque_duplicates().count("000102"), 1u);
  int accept_all = 1;
  number = 102;
  EXPECT_EQ(next_free_cheque(&number, "BANK1", "C", &accept_all, nullptr), -1);
  EXPECT_EQ(number, 102);
}

std::string history_key(const char* period, int sequence) {
  cbtranh_key1_fields fields{};
  std::snprintf(fields.bank, sizeof fields.bank, "BANK1");
  std::snprintf(fields.year, sizeof fields.year, "25");
  std::snprintf(fields.period, sizeof fields.period, "%s", period);
  // The sequence is right-aligned in five places, so keys sort as text in number order: "    7"
  // comes before "   50". It also makes 99999 the last number of a period.
  std::snprintf(fields.number, sizeof fields.number, "%5d", sequence);
  char key[121];
  cbtranh_key1_pack(key, &fields);
  return key;
}

TEST(CashHistory, ATakenKeyTakesTheHighestSequenceOfItsPeriodPlusOne) {
  const std::string fixture = "system CBFILESDD \"cb/\"\ntable cbtranh.m\nrow\nhistory_key \"" + history_key("03", 1) +
                              "\"\nrow\nhistory_key \"" + history_key("03", 7) + "\"\nrow\nhistory_key \"" +
                              history_key("04", 50) + "\"\nrow\nhistory_key \"" + history_key("05", 99999) + "\"\n";
  fixture::RunCompany company(fixture, "history_sequence_write");
  TestResources resources(company.file("resources"), "");
  company.script("<ENTER>\n");
  // Sequence 2 is free in period 03 and is kept. Sequence 1 is taken, so the row gets 8, after the
  // highest 7; the gap at 3 is not filled and the 50 of period 04 plays no part. Period 06 is
  // empty and keeps 1, and period 05 is already at 99999, so nothing is written.
  const struct {
    const char* period;
    int sequence;
    int written;
  } cases[] = {{"03", 2, 2}, {"03", 1, 8}, {"06", 1, 1}, {"05", 99999, 0}};
  for (const auto& c : cases) {
    cbtranh_rec row{};
    std::snprintf(row.key, sizeof row.key, "%s", history_key(c.period, c.sequence).c_str());
    cbtranh_xstruct extension{};
    EXPECT_EQ(history_sequence_write(&row, &extension), c.written) << c.period << " " << c.sequence;
    // Reading the row back under the expected key shows that it was stored there, not just that
    // the number was returned.
    if (c.written) {
      cbtranh_rec back{};
      char key[121];
      std::snprintf(key, sizeof key, "%s", history_key(c.period, c.written).c_str());
      EXPECT_EQ(cbtranh_read(&back, 0, 0, 'D', 1, key), 1) << key;
    }
  }
  EXPECT_NE(company.capture().find("is full"), std::string::npos) << company.capture();
}

// A full period met inside the posted line's transaction asks nothing there:
// the message waits until the transaction is over.
TEST(CashHistory, AFullPeriodInsideATransactionIsToldOnceItIsOver) {
  const std::string fixture = "system CBFILESDD \"cb/\"\ntable cbtranh.m\nrow\nhistory_key \"" + history_key("05", 99999) + "\"\n";
  fixture::RunCompany company(fixture, "history_full_after");
  TestResources resources(company.file("resources"), "");
  company.script("<ENTER>\n");
  cbtranh_rec row{};
  std::snprintf(row.key, sizeof row.key, "%s", history_key("05", 99999).c_str());
  cbtranh_xstruct extension{};
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(history_sequence_write(&row, &extension), 0);
  // Captured before the transaction ends, so that the two checks below can tell a message shown
  // too early from one shown afterwards.
  const std::string inside = company.capture();
  // Ending the transaction brings out the waiting message, which takes the scripted ENTER; it
  // appears even though the transaction is aborted.
  dbi_abortx();
  EXPECT_EQ(inside.find("is full"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("is full"), std::string::npos) << company.capture();
}

}  // namespace
