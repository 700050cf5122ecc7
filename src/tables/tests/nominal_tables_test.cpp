// The nominal-ledger families: key converters, journal rows written and read
// by mode in both layouts, the mode check and the next journal number.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "tools/run_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/journals/journal_register.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/nominal/nominal_keys.h"
#include "src/tables/nominal/nominal_tables.h"
#include "src/nominal/journals/journal_numbers.h"

namespace {

// A journal key is ten characters, then a slash and three digits when the row is not 0. A shorter
// number is moved to the right: "000000124" with row 12 gives " 000000124/012".
TEST(NominalKeys, JournalKeysCarryARowNumberWhenThereIsOne) {
  struct Case {
    const char* journal;
    int row;
    const char* key;
  } cases[] = {{"1234567890", 3, "1234567890/003"}, {"1234567890", 0, "1234567890"}, {"000000124", 12, " 000000124/012"}};
  for (const Case& c : cases) {
    nljrn_key1_fields fields{};
    std::strcpy(fields.journal, c.journal);
    fields.row = c.row;
    char key[16];
    nljrn_key1_pack(key, &fields);
    EXPECT_STREQ(key, c.key);
    nljrn_key1_fields back{};
    // Packed by the journal converter and unpacked by the audit one, as both tables share the key
    // layout.
    nljaud_key1_unpack(key, &back);
    EXPECT_EQ(back.row, c.row);
    // The journal comes back as the ten characters in the key, so the padded case keeps its
    // leading blank.
    EXPECT_EQ(std::string(back.journal), std::string(key, 10));
  }
}

TEST(NominalKeys, TransactionAndAccountKeys) {
  nltran_key_fields tran{};
  std::strcpy(tran.first, "AA");
  std::strcpy(tran.second, "ACC-1234");
  std::strcpy(tran.third, "ZZ");
  char key[21];
  nltran_key_pack(key, &tran);
  // Widths are 10, 8 and 2, which with the terminator fill the 21 bytes of the buffer.
  EXPECT_EQ(std::string(key), "ZZ        ACC-1234AA");  // the last field first, the first last
  nltran_key_fields tran_back{};
  nltran_key_unpack(key, &tran_back);
  EXPECT_STREQ(tran_back.first, "AA");
  // Unpacking drops the blanks that padded the field to ten.
  EXPECT_STREQ(tran_back.third, "ZZ");

  nlacc_key_fields account{};
  // Ten characters for the first field and four for the second, with nothing between them.
  nlacc_key_unpack("ACCOUNT001CC12", &account);
  EXPECT_STREQ(account.first, "ACCOUNT001");
  EXPECT_STREQ(account.second, "CC12");
  char packed[15];
  nlacc_key_pack(packed, &account);
  EXPECT_STREQ(packed, "ACCOUNT001CC12");
}

const char* const journals = R"(
table nljrn.m
table nljaud.m
)";

// Writes a journal row with distinct values in native entries 1 to 30 and
// reads it back by mode D.
nljrn_rec round_trip() {
  // Entry 0 stays empty, because native rows count their lines from 1.
  nljrn_rec row{};
  // The journal number padded to ten, a slash and the row number.
  std::strcpy(row.key, "000000001 /001");
  for (int line = 1; line <= 30; ++line) {
    std::snprintf(row.line_account[line], sizeof row.line_account[line], "ACC-%02d", line);
    row.line_amount[line] = line * 100.0;
  }
  EXPECT_EQ(nljrn_write(&row, 2), 1);
  nljrn_rec back{};
  char key[121] = "000000001 /001";
  EXPECT_EQ(nljrn_read(&back, 0, 1, 'D', 1, key), 1);
  return back;
}

TEST(JournalFamily, NativeTablesKeepThirtyLines) {
  fixture::RunCompany company(journals, "journal_native");
  const nljrn_rec back = round_trip();
  for (int line = 1; line <= 30; ++line) {
    EXPECT_EQ(back.line_amount[line], line * 100.0) << line;
    EXPECT_EQ(std::string(back.line_account[line]), "ACC-" + std::string(line < 10 ? "0" : "") + std::to_string(line));
  }
}

TEST(JournalFamily, SqlTablesKeepLinesOneToNine) {
  // Set before the company is created, so that its tables are used in the SQL layout from the
  // start.
  set_ansisql(1);
  fixture::RunCompany company(journals, "journal_sql");
  const nljrn_rec back = round_trip();
  for (int line = 1; line <= 9; ++line) EXPECT_EQ(back.line_amount[line], line * 100.0) << line;
  for (int line = 10; line <= 30; ++line) {
    EXPECT_EQ(back.line_amount[line], 0) << line;
    EXPECT_STREQ(back.line_account[line], "") << line;
  }
  // The switch outlives the test, and the other tests count on the native layout. The checks in
  // round_trip do not end the test, so this line is reached even when one fails.
  set_ansisql(0);
}

TEST(JournalFamily, AnInvalidModeReadsNothingAndFails) {
  fixture::RunCompany company(journals, "journal_mode");
  // The key press that answers the message about the mode.
  company.script("<ENTER>\n");
  nljrn_rec row{};
  std::strcpy(row.key, "000000001 /001");
  ASSERT_EQ(nljrn_write(&row, 2), 1);
  // The code is 0 before the bad read, so the -1 afterwards can come from that read alone.
  ASSERT_EQ(*Geterrcode(), 0);
  nljrn_rec record;
  // A fill that no read would produce, to show whether the record was touched.
  std::memset(&record, 'q', sizeof record);
  char key[121] = "000000001 /001";
  EXPECT_EQ(nljrn_read(&record, 0, 1, 'X', 1, key), 0);
  EXPECT_EQ(*Geterrcode(), -1);
  EXPECT_EQ(record.key[0], 'q');
  EXPECT_NE(company.capture().find("invalid read mode"), std::string::npos) << company.capture();
}

TEST(JournalFamily, AuditFindkeyPositionsTheAuditTable) {
  fixture::RunCompany company(journals, "journal_audit");
  for (const char* key : {"000000001 /001", "000000002 /001"}) {
    nljrn_rec row{};
    std::strcpy(row.key, key);
    ASSERT_EQ(nljaud_write(&row, 2), 1);
  }
  nljrn_rec journal{};
  // A row in the journal table with a higher number; it would turn up below if the wrong table
  // were positioned.
  std::strcpy(journal.key, "000000009 /001");
  ASSERT_EQ(nljrn_write(&journal, 2), 1);
  // The bare number sorts before "000000001 /001", so mode N finds that row and puts its full key
  // in the buffer.
  char key[121] = "000000001 ";
  EXPECT_EQ(nljaud_findkey(key, 1, 'N', 1), 1);
  EXPECT_STREQ(key, "000000001 /001");
  nljrn_rec next{};
  // The read goes on from the row just found, to the second audit row.
  EXPECT_EQ(nljaud_read(&next, 0, 1, 'N', 1, key), 1);
  EXPECT_STREQ(next.key, "000000002 /001");
}

// Sets up a company in which 124 is taken by a journal row and 125 by a register row. The counter
// differs from test to test, so each test calls start() before anything else.
class JournalNumbers : public ::testing::Test {
 protected:
  void start(const std::string& counter, const std::string& extra) {
    // The running test's name keeps the companies of different tests apart.
    company_ = std::make_unique<fixture::RunCompany>(std::string(R"(
)") + counter + extra + R"(
table nljrn.m
table nljreg.m
row
journal "000000125 "
status "P"
)",
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    company_->script("<ENTER>\n<ENTER>\n");
    nljrn_rec taken{};
    std::snprintf(taken.key, sizeof taken.key, "%-14.14s", "000000124 ");  // page 0, as journals are written
    ASSERT_EQ(nljrn_write(&taken, 2), 1);
  }
  std::unique_ptr<fixture::RunCompany> company_;
};

TEST_F(JournalNumbers, TakenNumbersAreSkipped) {
  start("system NLLASTJRN \"000000123 \"\n", "system NLSEQJRN \"YES\"\n");
  char number[11] = "";
  // The counter stands at 123. 124 is found in nljrn.m and 125 in nljreg.m, so 126 is handed out,
  // stored as the new counter and registered as unposted.
  EXPECT_EQ(nljrn_next_number(number, FileHandle(nljrn_file, 1)), 0);
  EXPECT_STREQ(number, "000000126 ");
  EXPECT_STREQ(SysKeyValue("NLLASTJRN", "00"), "000000126 ");
  nljreg_rec registered{};
  char key[121] = "000000126 ";
  ASSERT_EQ(FileRead(nljreg_file, 1, "D", 1, key, 0, &registered, 0), 1);
  EXPECT_STREQ(registered.status, "U");
  EXPECT_STREQ(registered.status_text, "Unposted");
}

TEST_F(JournalNumbers, TheCounterWrapsAndUnpostedNumbersNeedNLSEQJRN) {
  start("system NLLASTJRN \"999999999\"\n", "");
  char number[11] = "";
  // Nine digits are full at 999999999, and the count goes on from 1, not 0.
  EXPECT_EQ(nljrn_next_number(number, FileHandle(nljrn_file, 1)), 0);
  EXPECT_STREQ(number, "000000001 ");
  nljreg_rec registered{};
  char key[121] = "000000001 ";
  // NLSEQJRN is not set here, so the number is given without a register row.
  EXPECT_EQ(FileRead(nljreg_file, 1, "D", 1, key, 0, &registered, 0), 0);
}

TEST_F(JournalNumbers, AMissingCounterGivesNoNumber) {
  start("", "");
  char number[11] = "";
  // Without NLLASTJRN there is nothing to count from: the result is -1 and the caller's buffer
  // stays empty.
  EXPECT_EQ(nljrn_next_number(number, FileHandle(nljrn_file, 1)), -1);
  EXPECT_STREQ(number, "");
}

}  // namespace
