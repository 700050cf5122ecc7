// Journal and cash rows through their SQL layouts: what survives the
// narrower row, the line bounds, and the cash history of first rows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "tools/run_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/row_access.h"
#include "src/tables/cash_book/cash_history.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/cash_book/purchase_cash_layout.h"
#include "src/tables/cash_book/sales_cash_layout.h"

namespace {

const char* const ledgers = R"(
system PLFILESDD "pl/"
table nljrn.m
table slcash.m
table slrefd.m
table slcashh.m
table plcash.m
)";

// Turns the SQL layout on around each test. TearDown also runs after a failed ASSERT, so the
// native tests are not left with the switch on.
class SqlTables : public ::testing::Test {
 protected:
  void SetUp() override { set_ansisql(1); }
  void TearDown() override { set_ansisql(0); }
};

TEST_F(SqlTables, JournalRowsKeepTheirFirstTenEntries) {
  fixture::RunCompany company(ledgers, "journal_layout");
  nljrn_rec row{};
  std::strcpy(row.key, "000000007 /001");
  std::strcpy(row.description, "Accruals");
  // All 31 entries are filled, entry 0 included, so that the cut after the tenth can be seen.
  for (int line = 0; line < 31; ++line) {
    std::snprintf(row.line_account[line], sizeof row.line_account[line], "ACC-%02d", line);
    row.line_value[line] = line + 0.5;
    row.line_rate_operator[line][0] = '*';
  }
  // The text leaves no room for a terminator; a copy that looked for one would run into the next
  // entry.
  std::memset(row.line_description[3], 'x', 21);  // fills its field
  row.trailer_number = 42;
  std::memset(row.reserved, 'r', sizeof row.reserved);
  const int handle = FileHandle(nljrn_file, 2);
  // The calls at this level answer 0 for success and a negative status for failure, unlike
  // nljrn_write and nljrn_read, which answer 1 and 0.
  ASSERT_EQ(nljrn_AWrite(handle, &row), 0);

  nljrn_rec back;
  // Filled with a visible byte, so that the empty entries found below must have been cleared by
  // the read.
  std::memset(&back, 'z', sizeof back);
  char key[121] = "000000007 /001";
  ASSERT_EQ(nljrn_AReadD(handle, key, 0, &back), 0);
  EXPECT_STREQ(back.description, "Accruals");
  for (int line = 0; line < 10; ++line) {
    EXPECT_STREQ(back.line_account[line], row.line_account[line]);
    // The braces make a copy of the field, as EXPECT_EQ takes its arguments by reference.
    EXPECT_EQ(double{back.line_value[line]}, line + 0.5);
  }
  // Entries 10 to 30 have no place in the SQL row. They come back empty and zero, not as the bytes
  // the caller had there.
  for (int line = 10; line < 31; ++line) {
    EXPECT_STREQ(back.line_account[line], "");
    EXPECT_EQ(double{back.line_value[line]}, 0);
    EXPECT_EQ(back.line_rate_operator[line][0], '\0');
  }
  EXPECT_EQ(std::string(back.line_description[3]), std::string(21, 'x'));
  EXPECT_STREQ(back.line_description[4], "");  // the full text did not run on
  EXPECT_EQ(int{back.trailer_number}, 42);
  EXPECT_EQ(std::string(back.reserved, sizeof back.reserved), std::string(sizeof back.reserved, '\0'));
  // Under SQL the lines are 0 to 9: the first line plus the count gives the limit, which is one
  // past the last line.
  EXPECT_EQ(nljrn_line_count(), 10);
  EXPECT_EQ(nljrn_line_limit(), 10);
  EXPECT_EQ(nljrn_first_line(), 0);

  // A failed read leaves the record untouched.
  char missing[121] = "000000099 /001";
  EXPECT_EQ(nljrn_AReadD(handle, missing, 0, &back), -2);
  EXPECT_STREQ(back.description, "Accruals");
}

TEST(NativeTables, JournalLineBounds) {
  // Native rows leave entry 0 out and use 1 to 30, so the limit is 31. A loop over the lines has
  // to start at the first line and stop before the limit to work in both layouts.
  EXPECT_EQ(nljrn_line_count(), 30);
  EXPECT_EQ(nljrn_line_limit(), 31);
  EXPECT_EQ(nljrn_first_line(), 1);
}

// The entry texts and the reserved bytes are lost in the SQL row, while the codes and amounts of
// all 31 entries are kept.
TEST_F(SqlTables, CashRowsLoseTheirNativeOnlyParts) {
  fixture::RunCompany company(ledgers, "cash_layout");
  slcash_rec row{};
  std::strcpy(row.common.key, "SC    CUST0001REF0000001/001");
  std::strcpy(row.common.currency, "EUR");
  for (int entry = 0; entry < 31; ++entry) {
    std::strcpy(row.entry_texts[entry], "native text");
    // The letters start again after Z, so entry 26 is A once more, but neighbours still differ and
    // a shift by one entry would show.
    row.tail.entry_codes[entry][0] = static_cast<char>('A' + entry % 26);
    row.tail.entry_amounts[entry] = entry * 10.0;
  }
  std::strcpy(row.tail.closing_text, "closing");
  std::memset(row.reserved, 'r', sizeof row.reserved);
  const int handle = FileHandle(slcash_file, 2);
  ASSERT_EQ(slcash_AWrite0(handle, &row, nullptr), 0);

  slcash_rec back;
  // As the record starts full of z, the empty texts and the zero bytes checked below are the work
  // of the reader.
  std::memset(&back, 'z', sizeof back);
  char key[121] = "SC    CUST0001REF0000001/001";
  ASSERT_EQ(slcash_AReadD(handle, key, 0, &back, nullptr, 0), 0);
  EXPECT_STREQ(back.common.currency, "EUR");
  for (int entry = 0; entry < 31; ++entry) {
    EXPECT_STREQ(back.entry_texts[entry], "");
    EXPECT_EQ(back.tail.entry_codes[entry][0], row.tail.entry_codes[entry][0]);
    EXPECT_EQ(double{back.tail.entry_amounts[entry]}, entry * 10.0);
  }
  EXPECT_STREQ(back.tail.closing_text, "closing");
  EXPECT_EQ(std::string(back.reserved, sizeof back.reserved), std::string(sizeof back.reserved, '\0'));

  // Another file read by the purchase reader is converted from its layout all the same.
  plcash_sql_rec purchase{};
  std::strcpy(purchase.common.key, "PC    SUPP0001REF0000001/001");
  std::strcpy(purchase.tail.closing_text, "purchase");
  // Written as raw bytes already in the narrow layout, so no converter has run before the read
  // below.
  ASSERT_EQ(AWrite(FileHandle(slrefd_file, 2), &purchase, sizeof purchase, 1), 0);
  plcash_rec converted;
  std::memset(&converted, 'z', sizeof converted);
  // The read starts from an empty key, and the buffer returns with the key of the row found.
  char next[121] = "";
  ASSERT_EQ(plcash_ReadNext(slrefd_file, next, &converted, nullptr), 0);
  EXPECT_STREQ(converted.tail.closing_text, "purchase");
  EXPECT_STREQ(converted.entry_texts[0], "");
  EXPECT_EQ(std::string(next), "PC    SUPP0001REF0000001/001");
}

// The cash history: first rows only, not for refund details, and never for
// a cash row that was not stored.
class CashHistory : public ::testing::Test {
 protected:
  // The cash table starts with one row, REF0000009, that has no history; it serves the duplicate
  // write. Each test gets its own company, named after the test.
  CashHistory() : company_(R"(
table slrefd.m
table slcashh.m
table slcash.m
row
cash_key "SC    CUST0001REF0000009/001"
currency "OLD"
)",
                           ::testing::UnitTest::GetInstance()->current_test_info()->name(), {"DA0848"}) {}
  // Builds a cash row in memory. The first 24 characters of the key are the transaction and the
  // last four, such as "/001", are the row number.
  static slcash_rec cash(const char* key, const char* currency) {
    slcash_rec row{};
    std::strcpy(row.common.key, key);
    std::strcpy(row.common.currency, currency);
    row.tail.value = 12.5;
    std::strcpy(row.tail.closing_text, "closing");
    return row;
  }
  // The history row of the key's transaction, or an empty one.
  static slcashh_rec history(const char* key) {
    slcashh_rec row{};
    char text[121] = {};
    // Just the transaction part is copied, as history keys have no row number; the zeroed buffer
    // ends the text.
    std::memcpy(text, key, 24);
    const int status = ARead(FileHandle(slcashh_file, 1), 1, text, 1, 0, &row, sizeof row);
    // A missing row is an expected answer here, while any other failure is reported.
    EXPECT_TRUE(status >= 0 || status == dbstatus::missing) << status;
    // A fresh row is returned on a miss, so that nothing a read may have left in the buffer can
    // pass for history.
    return status >= 0 ? row : slcashh_rec{};
  }
  fixture::RunCompany company_;
};

TEST_F(CashHistory, FirstRowsWriteAndRewriteTheirHistory) {
  const int handle = FileHandle(slcash_file, 2);
  slcash_rec first = cash("SC    CUST0001REF0000001/001", "EUR");
  // The last argument is 0 for a cash row and 1 for a refund detail, which is to have no history.
  ASSERT_EQ(slcash_AWrite(handle, &first, nullptr, 0), 0);
  slcashh_rec stored = history(first.common.key);
  EXPECT_EQ(std::string(stored.key, 24), "SC    CUST0001REF0000001");
  // The unused bytes of a history row hold the character '0', not zero bytes.
  EXPECT_EQ(stored.fill_24[0], '0');
  EXPECT_STREQ(stored.currency, "EUR");
  EXPECT_EQ(double{stored.value}, 12.5);
  EXPECT_STREQ(stored.closing_text, "closing");
  EXPECT_EQ(stored.fill_125[0], '0');
  // The literal is in two parts because "\0000" would be read as one octal escape and a single 0,
  // two characters in place of four.
  EXPECT_EQ(std::string(stored.cash_40, 4), std::string("\0" "000", 4));  // an empty text and the fill after it

  char key[121] = "SC    CUST0001REF0000001/001";
  slcash_rec read{};
  ASSERT_EQ(slcash_AReadD(handle, key, 1, &read, nullptr, 0), 0);
  std::strcpy(read.common.currency, "USD");
  // The rewrite of a first row replaces its history too, so the currency changes from EUR to USD
  // there.
  ASSERT_EQ(slcash_ARewrite(handle, &read, nullptr, 0), 0);
  EXPECT_STREQ(history(first.common.key).currency, "USD");

  // Row 002 of a transaction is stored as cash but leaves no history.
  slcash_rec later = cash("SC    CUST0001REF0000002/002", "GBP");
  ASSERT_EQ(slcash_AWrite(handle, &later, nullptr, 0), 0);
  EXPECT_STREQ(history(later.common.key).currency, "");

  // This is a first row, so the row number is not what keeps it out of the history, but the refund
  // argument.
  slcash_rec refund = cash("SC    CUST0001REF0000003/001", "CHF");
  ASSERT_EQ(slcash_AWrite(FileHandle(slrefd_file, 2), &refund, nullptr, 1), 0);
  EXPECT_STREQ(history(refund.common.key).currency, "");

  EXPECT_EQ(slcash_history_delete(&first), 0);
  EXPECT_STREQ(history(first.common.key).currency, "");
  // Deleting a history that is already gone counts as success, so a caller need not check for it
  // first.
  EXPECT_EQ(slcash_history_delete(&first), 0);  // none left: nothing to erase
}

// A cash row stored without its history is a failure: the history row held
// by another run makes the cash call answer -8, as the history rewrite did.
TEST_F(CashHistory, AHistoryThatCannotBeWrittenFailsTheCashCall) {
  const int handle = FileHandle(slcash_file, 2);
  slcash_rec first = cash("SC    CUST0001REF0000001/001", "EUR");
  ASSERT_EQ(slcash_AWrite(handle, &first, nullptr, 0), 0);
  // The table's path is worked out before the fork, for the child to open it by name.
  const std::string history_table = std::string(FilePrefix(slcashh_file)) + FileName(slcashh_file);
  int ready[2];
  // The pipe lets the child say that it holds the row. Without it the rewrite could run before the
  // row was taken, and would succeed.
  ASSERT_EQ(::pipe(ready), 0);
  // A second process plays the other run.
  const pid_t holder = fork();
  if (holder == 0) {
    char key[121] = {};
    std::memcpy(key, first.common.key, 24);
    slcashh_rec row{};
    // The child opens a handle of its own and does not use those it inherited.
    const int h = dbi_open(history_table.c_str(), 1, 0, 0);
    const char held = dbi_read(h, 1, key, 1, 1, &row, sizeof row) == 0 ? 'H' : 'x';
    // _exit leaves at once, so the child does not run the exit handlers or flush the output it
    // shares with the test program.
    if (::write(ready[1], &held, 1) != 1) _exit(1);
    // The child has to stay alive to keep its hold on the row, so it waits here until it is
    // killed.
    for (;;) pause();
  }
  char held = 0;
  // Blocks until the child has reported; an 'x' means that it could not get the row.
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'H');
  char key[121] = "SC    CUST0001REF0000001/001";
  slcash_rec read{};
  ASSERT_EQ(slcash_AReadD(handle, key, 1, &read, nullptr, 0), 0);
  std::strcpy(read.common.currency, "USD");
  // The cash row itself is free, so the locked status can come just from the history row behind
  // it.
  EXPECT_EQ(slcash_ARewrite(handle, &read, nullptr, 0), dbstatus::locked);
  EXPECT_EQ(*Geterrcode(), dbstatus::locked);
  // The child does not end by itself. It is killed and waited for, so that its hold is gone and no
  // process is left behind.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // The history still has the currency of the first write.
  EXPECT_STREQ(history(first.common.key).currency, "EUR");
}

TEST_F(CashHistory, AFailedCashWriteLeavesNoHistory) {
  slcash_rec duplicate = cash("SC    CUST0001REF0000009/001", "EUR");
  // The key is already in the table, so the cash write fails with -3.
  EXPECT_EQ(slcash_AWrite(FileHandle(slcash_file, 2), &duplicate, nullptr, 0), -3);
  EXPECT_EQ(*Geterrcode(), -3);
  // EUR here would mean that the history had been written before, or in spite of, the failed cash
  // write.
  EXPECT_STREQ(history(duplicate.common.key).currency, "");
}

}  // namespace
