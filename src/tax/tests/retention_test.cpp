// Withholding retention: the retention lines generated into purchase
// documents and checked against the codes, continuation rows, the retention
// of a goods amount and the numbered audit rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tax/retention/retention_audit.h"
#include "src/tax/retention/retention_lines.h"
#include "src/tax/retention/retention_lookups.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Code R1 holds one type of 5 %; code R2 two types, 5 % and 10 %.
const char* const retention_tables = R"(
system PLLASTRET "0000000041"
table cercode.m
row
retention_code "R1"
type_1 "WHT"
80 5.0
row
retention_code "R2"
type_1 "WHT"
36 "EXTRA"
80 5.0
88 10.0
table certype.m
row
retention_type "WHT"
description "Withholding"
nominal_account "2100"
row
retention_type "EXTRA"
nominal_account "2200"
table ceretaud.m
)";

// The purchase documents: a table of the caller's, made for the test.
const dictionary::Registration document_table({-1, "retdoc", "retdoc.m", "", "Purchase documents", 'S',
                                               sizeof(retention_document_rec),
                                               {{"key", 1, 0, 28}},
                                               {{"retdoc_key", {"key"}, true}},
                                               {}});

// Owns the document table of one test: it makes the file in the company's directory, keeps one
// handle open on it and builds rows whose fields are padded as the retention calls expect. Declare
// it after the RunCompany, so that it is destroyed first and the handle is closed while the
// company still exists.
class Documents {
 public:
  explicit Documents(const std::string& company) : path_(company + "/retdoc.m") {
    dictionary::create_table("retdoc", path_.c_str());
    handle_ = dbi_open(path_.c_str(), 2, 0, 0);
  }
  ~Documents() { dbi_close(handle_, 0); }
  int handle() const { return handle_; }

  // The key is 6 characters of type, 8 of supplier, 10 of reference, a slash and 3 digits of
  // continuation, 28 in all: "PI    SUPP01  INV1      /000". Rows of one document therefore differ
  // in the last three characters alone and sort together. The record starts zeroed, so the key
  // ends in a null and can be read as a string.
  static retention_document_rec document(const char* supplier, const char* reference, int continuation) {
    retention_document_rec row{};
    char key[64];
    std::snprintf(key, sizeof key, "PI    %-8.8s%-10.10s/%03d", supplier, reference, continuation);
    std::memcpy(row.key, key, sizeof row.key - 1);
    row.total = 400;
    return row;
  }
  // Fills one slot as a goods line. Tests that need a retention line call this first and then
  // overwrite the status with R and set the type, so such a line keeps account 5000.
  static void goods(retention_document_rec& row, int slot, const char* code, double amount) {
    std::snprintf(row.nominal_account[slot], sizeof row.nominal_account[slot], "%-17.17s", "5000");
    std::snprintf(row.slot_code[slot], sizeof row.slot_code[slot], "%-3.3s", code);
    std::snprintf(row.status[slot], sizeof row.status[slot], "G");
    row.amount[slot] = amount;
  }
  // A failed ASSERT returns from this method only: the test is marked as failed, but its body runs
  // on.
  void write(const retention_document_rec& row) { ASSERT_GE(dbi_write(handle_, &row, sizeof row, 0), 0); }
  // Reads the table from first to next in key order without locking, so it also works while
  // another process holds a row. Any negative result ends the loop, which means a read error looks
  // like the end of the table; the tests check the number of rows for that reason.
  std::vector<retention_document_rec> rows() {
    std::vector<retention_document_rec> all;
    retention_document_rec row{};
    for (int mode = readmode::first; dbi_read(handle_, mode, nullptr, 1, 0, &row, sizeof row) >= 0;
         mode = readmode::next)
      all.push_back(row);
    return all;
  }

 private:
  std::string path_;
  int handle_ = -1;
};

// Gives the slots whose status begins with R, in ascending order, so a test can compare both the
// number and the place of the retention lines at once.
std::vector<int> retention_slots(const retention_document_rec& row) {
  std::vector<int> slots;
  for (int slot = 0; slot < document_slots; ++slot)
    if (row.status[slot][0] == 'R') slots.push_back(slot);
  return slots;
}

TEST(RetentionLines, GeneratedOnceFromTheGoodsAndChecked) {
  fixture::RunCompany company(retention_tables, "retention_generate");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  Documents documents(company.path());
  retention_document_rec row = Documents::document("SUPP01", "INV1", 0);
  Documents::goods(row, 0, "R1", 200);
  documents.write(row);
  const std::string first_key(row.key, 28);

  // The second run starts from a row that already has its retention line in slot 1. It must
  // replace that line: a generation that only added would leave slots 1 and 2, and one that
  // counted the old line as goods would change the amount. Each run expects 5 % of 200, stored as
  // -10.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(ret_generate(documents.handle(), 2, first_key.c_str(), 'X', 1, nullptr), 1);
    const std::vector<retention_document_rec> rows = documents.rows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(retention_slots(rows[0]), std::vector<int>{1}) << "run " << run;
    EXPECT_DOUBLE_EQ(rows[0].amount[1], -10);
    EXPECT_DOUBLE_EQ(rows[0].amount_currency[1], -10);
    EXPECT_STREQ(rows[0].nominal_account[1], "X100             ");  // prefix replaces the first character
    EXPECT_STREQ(rows[0].retention_type[1], "WHT       ");
    EXPECT_STREQ(rows[0].slot_code[1], "R1 ");
  }
  EXPECT_EQ(ret_check(documents.handle(), 2, first_key.c_str(), 1), -1);

  // A retention line that no longer matches its goods is reported.
  row = documents.rows()[0];
  // One unit off the -10 that 5 % of the 200 goods gives, so the check has a recorded and a
  // calculated figure to report.
  row.amount[1] = -9;
  char key[121];
  std::snprintf(key, sizeof key, "%s", first_key.c_str());
  // The row is read by its exact key with the lock argument set before it is rewritten. No buffer
  // is passed, so the changed amount in row is not overwritten by the stored one.
  ASSERT_GE(dbi_read(documents.handle(), readmode::exact, key, 1, 1, nullptr, 0), 0);
  ASSERT_GE(dbi_rewrt(documents.handle(), &row, sizeof row, 0), 0);
  EXPECT_EQ(ret_check(documents.handle(), 2, first_key.c_str(), 1), 0);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Retention for code R1  type WHT        is incorrect"), std::string::npos);
  EXPECT_NE(screens.find("Recorded      -9.00, calculated     -10.00"), std::string::npos);
}

// Every slot holds goods, so the retention line has nowhere to go in row /000 and must open row
// /001. The slots share code R1 and their amounts of 20 add up to 200, which gives one line of -10
// rather than a line of -1 for each slot.
TEST(RetentionLines, FullRowGetsAContinuationRow) {
  fixture::RunCompany company(retention_tables, "retention_continuation");
  Documents documents(company.path());
  retention_document_rec row = Documents::document("SUPP01", "INV2", 0);
  for (int slot = 0; slot < document_slots; ++slot) Documents::goods(row, slot, "R1", 20);
  documents.write(row);
  ASSERT_EQ(ret_generate(documents.handle(), 2, std::string(row.key, 28).c_str(), ' ', 1, nullptr), 1);
  const std::vector<retention_document_rec> rows = documents.rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[1].key), "PI    SUPP01  INV2      /001");
  EXPECT_EQ(retention_slots(rows[0]), std::vector<int>{});
  EXPECT_EQ(retention_slots(rows[1]), std::vector<int>{0});
  EXPECT_DOUBLE_EQ(rows[1].amount[0], -10);
  // A blank prefix leaves the account of the retention type as it is, 2100, where the X of the
  // test above made it X100.
  EXPECT_STREQ(rows[1].nominal_account[0], "2100             ");
  // The continuation carries the retention line alone; no goods are copied or moved into it.
  for (int slot = 1; slot < document_slots; ++slot) EXPECT_DOUBLE_EQ(rows[1].amount[slot], 0);
}

// Generation and check take the first key's document alone: a later
// document keeps its own retention lines (and may be held by another user
// meanwhile).
TEST(RetentionLines, OnlyTheFirstKeysDocument) {
  fixture::RunCompany company(retention_tables, "retention_one_document");
  company.script("<ENTER>\n<ENTER>\n");
  Documents documents(company.path());
  retention_document_rec first = Documents::document("SUPP01", "INV1", 0);
  Documents::goods(first, 0, "R1", 200);
  documents.write(first);
  // SUPP02 sorts straight after SUPP01, so a walk through the table that did not compare the
  // document part of the key would run into this row next.
  retention_document_rec later = Documents::document("SUPP02", "INV9", 0);
  Documents::goods(later, 0, "R1", 100);
  // Slot 1 is made a retention line by hand: -5 is 5 % of the 100 goods in slot 0, so this
  // document agrees with its code before anything is generated.
  Documents::goods(later, 1, "R1", -5);
  std::snprintf(later.status[1], sizeof later.status[1], "R");
  std::snprintf(later.retention_type[1], sizeof later.retention_type[1], "%-10.10s", "WHT");
  documents.write(later);
  const std::string first_key(first.key, 28);
  const std::string later_key(later.key, 28);

  // With the later row locked by another process, a generation that tried to lock or rewrite it
  // could not finish normally, so the result of 1 shows that it stopped at its own document.
  fixture::while_row_held_elsewhere(company.path() + "/retdoc.m", later_key, [&] {
    EXPECT_EQ(ret_generate(documents.handle(), 2, first_key.c_str(), ' ', 1, nullptr), 1);
  });

  const std::vector<retention_document_rec> rows = documents.rows();
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(retention_slots(rows[0]), std::vector<int>{1});
  EXPECT_DOUBLE_EQ(rows[0].amount[1], -10) << "INV1's own retention only";
  ASSERT_EQ(retention_slots(rows[1]), std::vector<int>{1});
  EXPECT_DOUBLE_EQ(rows[1].amount[1], -5) << "INV9's retention line stays";
  EXPECT_EQ(ret_check(documents.handle(), 2, first_key.c_str(), 1), -1);
  // This passes although the line in slot 1 still has account 5000 and not the 2100 of its type:
  // the check does not fail a line for its account.
  EXPECT_EQ(ret_check(documents.handle(), 2, later_key.c_str(), 1), -1);
}

// A generation that fails leaves no row of the document locked: here the
// continuation after row /999 would be /000, which is taken.
TEST(RetentionLines, AFailedGenerationReleasesItsRows) {
  fixture::RunCompany company(retention_tables, "retention_failed");
  Documents documents(company.path());
  // Both rows are full, so no slot is free and the generation has to look for a continuation after
  // the highest one, 999.
  for (int continuation : {0, 999}) {
    retention_document_rec row = Documents::document("SUPP01", "INV5", continuation);
    for (int slot = 0; slot < document_slots; ++slot) Documents::goods(row, slot, "R1", 20);
    documents.write(row);
  }
  // The generation runs as another user, who stays on after it failed.
  fixture::Signal generated, checked;
  // The signals are made before the fork so that both processes share them. The child opens a
  // handle of its own, so its locks belong to another user than the parent's handle.
  const pid_t generation = fork();
  if (generation == 0) {
    const int handle = dbi_open((company.path() + "/retdoc.m").c_str(), 2, 0, 0);
    const int result = ret_generate(handle, 2, "PI    SUPP01  INV5      /000", ' ', 1, nullptr);
    // The result travels as a letter, because an expectation that failed in the child would not
    // reach the parent's test run.
    generated.send(result == 0 ? 'f' : 'x');
    // The child must stay alive while the parent tries the rows. Locks can end with their process,
    // and an early exit would hide one that the generation had left behind.
    checked.wait();
    // Leaves without running destructors or exit handlers, which belong to the parent's copy of
    // the company and the test run.
    _exit(0);
  }
  EXPECT_EQ(generated.wait(), 'f') << "the generation should have failed";
  for (const char* row : {"PI    SUPP01  INV5      /000", "PI    SUPP01  INV5      /999"}) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", row);
    // Reads with a lock and no buffer, since only the lock matters here. Row /000 and row /999 are
    // both tried, because the generation may have locked either on its way to the failure.
    EXPECT_GE(dbi_read(documents.handle(), readmode::exact, key, 1, lockflag::lock, nullptr, 0), 0) << row;
    dbi_unlock(documents.handle(), 0);
  }
  checked.send('c');
  waitpid(generation, nullptr, 0);
}

// A generation that cannot place every line leaves the document as it was:
// here the second line of code R2 finds no free slot, and the continuation
// after row /999 would be /000, which is taken. The old line of /000 once
// stayed replaced by the first new one, the second lost.
TEST(RetentionLines, AGenerationThatFailsChangesNothing) {
  fixture::RunCompany company(retention_tables, "retention_undone");
  Documents documents(company.path());
  retention_document_rec first = Documents::document("SUPP01", "INV6", 0);
  // All slots but the last are goods under R2, and the last holds an old WHT line of -9. R2 has
  // two types and so needs two lines, but the old line's slot is the only one that can be reused.
  for (int slot = 0; slot < document_slots - 1; ++slot) Documents::goods(first, slot, "R2", 20);
  Documents::goods(first, document_slots - 1, "R2", -9);
  std::snprintf(first.status[document_slots - 1], sizeof first.status[0], "R");
  std::snprintf(first.retention_type[document_slots - 1], sizeof first.retention_type[0], "%-10.10s", "WHT");
  documents.write(first);
  retention_document_rec last = Documents::document("SUPP01", "INV6", 999);
  for (int slot = 0; slot < document_slots; ++slot) Documents::goods(last, slot, "R2", 20);
  documents.write(last);
  EXPECT_EQ(ret_generate(documents.handle(), 2, "PI    SUPP01  INV6      /000", ' ', 1, nullptr), 0);
  const std::vector<retention_document_rec> rows = documents.rows();
  ASSERT_EQ(rows.size(), 2u);
  // Whole records are compared byte for byte, so a change to any field shows, not only one to the
  // amounts. The rows come back in key order, /000 before /999.
  EXPECT_EQ(std::memcmp(&rows[0], &first, sizeof first), 0);
  EXPECT_EQ(std::memcmp(&rows[1], &last, sizeof last), 0);
  EXPECT_DOUBLE_EQ(rows[0].amount[document_slots - 1], -9);
}

TEST(RetentionLines, RetentionOfAGoodsAmount) {
  {
    // Without the CESETTDISC setting the discount does not reduce the base: 5 % of 200 is 10,
    // returned as a negative amount.
    fixture::RunCompany plain(retention_tables, "retention_base");
    EXPECT_DOUBLE_EQ(ret_goods_retention(200, 400, 2, 100, 5, 2), -10);
  }
  std::string tables = retention_tables;
  tables += "system CESETTDISC \"NO\"\n";
  fixture::RunCompany discounted(tables, "retention_discounted");
  EXPECT_DOUBLE_EQ(ret_goods_retention(200, 400, 2, 100, 5, 2), -9.9);  // base 200 - 0.5 x 2
  // A document total of zero cannot be divided into, so the goods take no share of the discount
  // and the full 200 counts, giving -10 again.
  EXPECT_DOUBLE_EQ(ret_goods_retention(200, 0, 2, 100, 5, 2), -10);     // no total: no share
}

// Covers how audit rows are numbered and keyed. The key is supplier, 10-digit number, code and
// type, so the rows read back in that order and not in slot order: EXTRA from slot 1 comes before
// WHT from slot 0.
TEST(RetentionAudit, OneNumberPerDocument) {
  fixture::RunCompany company(retention_tables, "retention_audit");
  retention_document_rec row = Documents::document("SUPP01", "INV3", 0);
  for (int slot : {0, 1}) {
    std::snprintf(row.nominal_account[slot], sizeof row.nominal_account[slot], "%-17.17s", "2100");
    std::snprintf(row.slot_code[slot], sizeof row.slot_code[slot], "R2 ");
    std::snprintf(row.status[slot], sizeof row.status[slot], "R");
  }
  std::snprintf(row.retention_type[0], sizeof row.retention_type[0], "%-10.10s", "WHT");
  std::snprintf(row.retention_type[1], sizeof row.retention_type[1], "%-10.10s", "EXTRA");
  row.amount[0] = -10;
  row.amount[1] = -20;
  // Zero means that the document has no number yet. The first call draws 42, one past the stored
  // 41, sets this to 1 and uses the same number for both lines.
  int numbered = 0;
  EXPECT_EQ(ret_audit_write(&row, 2, &numbered, 100), 2);
  EXPECT_EQ(numbered, 1);
  retention_document_rec next = Documents::document("SUPP02", "INV4", 0);
  next.status[0][0] = 'R';
  std::snprintf(next.slot_code[0], sizeof next.slot_code[0], "R1 ");
  std::snprintf(next.retention_type[0], sizeof next.retention_type[0], "%-10.10s", "WHT");
  next.amount[0] = -5;
  std::snprintf(next.retention_type[1], sizeof next.retention_type[1], "%-10.10s", "NONE");
  next.status[1][0] = 'R';  // a type its code does not hold: left out
  std::snprintf(next.slot_code[1], sizeof next.slot_code[1], "R1 ");
  // Back to zero for the next document, which must draw a number of its own, 43, instead of
  // sharing 42.
  numbered = 0;
  EXPECT_EQ(ret_audit_write(&next, 2, &numbered, 0), 1);

  std::vector<ceretaud_rec> audits;
  const int handle = dbi_open((company.path() + "/ce/ceretaud.m").c_str(), 0, 0, 0);
  ceretaud_rec audit{};
  for (int mode = readmode::first; dbi_read(handle, mode, nullptr, 1, 0, &audit, sizeof audit) >= 0;
       mode = readmode::next)
    audits.push_back(audit);
  dbi_close(handle, 0);
  ASSERT_EQ(audits.size(), 3u);
  EXPECT_EQ(std::string(audits[0].key), "SUPP01  0000000042R2 EXTRA     ");
  EXPECT_EQ(std::string(audits[1].key), "SUPP01  0000000042R2 WHT       ");
  EXPECT_EQ(std::string(audits[2].key), "SUPP02  0000000043R1 WHT       ");
  // The row has no goods slots, and the figures agree with the line itself: -20 is stored without
  // its sign, and 20 at the 10 % of EXTRA stands for a base of 200.
  EXPECT_DOUBLE_EQ(audits[0].percentage, 10);
  EXPECT_DOUBLE_EQ(audits[0].retention, 20);
  EXPECT_DOUBLE_EQ(audits[0].base, 200);
  EXPECT_DOUBLE_EQ(audits[0].second, 300);
  EXPECT_STREQ(audits[0].reference, "INV3      ");
  // The counter holds the last number given out. Three audit rows moved it by two only, since the
  // lines of one document share a number and the line left out drew none.
  EXPECT_STREQ(SysKeyValue("PLLASTRET", "00"), "0000000043");
}

// Without its counter a retention line gets no number: its audit row is
// logged as failed, never written under a blank number.
TEST(RetentionAudit, NoNumberNoRow) {
  std::string tables = retention_tables;
  // Cuts the whole counter line, newline included. The literal only supplies the length, so it has
  // to stay the same as the line in retention_tables, or the text after it is damaged.
  tables.erase(tables.find("system PLLASTRET"), std::string("system PLLASTRET \"0000000041\"\n").size());
  fixture::RunCompany company(tables, "retention_audit_unnumbered", {}, "<ENTER>\n");
  retention_document_rec row = Documents::document("SUPP01", "INV3", 0);
  std::snprintf(row.nominal_account[0], sizeof row.nominal_account[0], "%-17.17s", "2100");
  std::snprintf(row.slot_code[0], sizeof row.slot_code[0], "R1 ");
  std::snprintf(row.status[0], sizeof row.status[0], "R");
  std::snprintf(row.retention_type[0], sizeof row.retention_type[0], "%-10.10s", "WHT");
  row.amount[0] = -10;
  int numbered = 0;
  EXPECT_EQ(ret_audit_write(&row, 2, &numbered, 0), 0);
  EXPECT_EQ(numbered, 0);
  const int handle = dbi_open((company.path() + "/ce/ceretaud.m").c_str(), 0, 0, 0);
  ceretaud_rec audit{};
  // A negative result on the first read means that the table has no row; if there is one, its key
  // is printed.
  EXPECT_LT(dbi_read(handle, readmode::first, nullptr, 1, 0, &audit, sizeof audit), 0) << audit.key;
  dbi_close(handle, 0);
}

TEST(RetentionCodes, LookUpCopiesTheChosenCode) {
  fixture::RunCompany company(retention_tables, "retention_browse", {}, "<DOWN><F9>\n<F1>\n");
  // Room for the 3 characters of a code and the null: the chosen code comes back padded, as "R2 ".
  char code[4] = "";
  EXPECT_EQ(ret_code_browse(code), -1);
  EXPECT_STREQ(code, "R2 ");
  char type[11] = "WHT";
  // Leaving the list gives -1 just as choosing does, so a caller can't tell the two apart by the
  // result and has to look at the type itself.
  EXPECT_EQ(ret_type_browse(type), -1);  // left with F1: unchanged
  EXPECT_STREQ(type, "WHT");
}

TEST(RetentionCodes, CheckOfACode) {
  fixture::RunCompany company(retention_tables, "retention_check", {}, "<ENTER>\n");
  EXPECT_EQ(ret_code_check("R1"), -1);
  // A blank code counts as no retention and passes without a look-up failure, while R1 passes
  // unpadded. Only ZZ puts up a message, which is why the script holds a single ENTER.
  EXPECT_EQ(ret_code_check("   "), -1);
  EXPECT_EQ(ret_code_check("ZZ"), 0);
  EXPECT_NE(company.capture().find("Retention code ZZ  is not on file"), std::string::npos);
}

}  // namespace
