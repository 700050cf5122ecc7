// Cash-book batches: numbering, the lock marker and the batch check.
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/cash_book/combined_entry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "src/cheques/cash_book/cash_book_run.h"
#include "src/cyclor/tests/test_resources.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/cheques/tests/cash_book_company.h"
#include "tools/other_process.h"
#include "tools/pid_namespace.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// One page of a document as fixture text. The packed key is quoted because its padding blanks
// count.
std::string document_row(const char* batch, const char* reference, int page, const char* kind, double amount,
                         const char* status = " ") {
  char key[121];
  cash_book_fixture::document_key(key, batch, reference, page);
  char amount_text[32];
  std::snprintf(amount_text, sizeof amount_text, "%.2f", amount);
  return "row\nbatch_key \"" + std::string(key) + "\"\nkind \"" + kind + "\"\nstatus \"" + status + "\"\namount " +
         amount_text + "\n";
}

// A batch's marker is a row of the same table as its documents, told apart by its key; its status
// is the state of the whole batch.
std::string marker_row(const char* batch, const char* kind, const char* status) {
  return "row\nbatch_key \"" + batch_marker_key(batch) + "\"\nkind \"" + kind + "\"\nstatus \"" + status + "\"\n";
}

// A number counts as taken if the batch has either a document or a marker. From 99999999 the
// payments counter wraps to 1, which has a document, then 2, which has only a marker, and so
// settles on 3.
TEST(CashBookBatches, NumbersWrapAfterTheLastAndSkipBatchesThatExist) {
  const std::string fixture =
      "system CBFILESDD \"cb/\"\nsystem CBLASTPAY "
      "\"99999999\"\nsystem CBLASTREC \"41\"\n"
      "table cbbatch.m\n" +
      document_row("00000001", "R1", 1, "P", 10) + marker_row("00000002", "P", "n") +
      document_row("00000042", "R1", 1, "R", 10);
  fixture::RunCompany company(fixture, "cb_batch_numbers");
  TestResources resources(company.file("resources"), "");
  EXPECT_EQ(next_batch_number('P'), "00000003");  // 1 and 2 are taken
  // The number given is stored in the counter, so the next call goes on from it.
  EXPECT_STREQ(SysKeyValue("CBLASTPAY", "00"), "00000003");
  EXPECT_EQ(next_batch_number('P'), "00000004");
  // Receipts count on their own key: 41 leads to 42, which exists, so 43 is given.
  EXPECT_EQ(next_batch_number('R'), "00000043");
  // A counter stored without leading zeros is still read as a number, and the batch number is
  // padded to eight digits again.
  ASSERT_EQ(SysKeyPut("CBLASTREC", "7"), -1);
  EXPECT_EQ(next_batch_number('R'), "00000008");
}

TEST(CashBookBatches, AMissingCounterGivesNoNumber) {
  fixture::RunCompany company("system CBFILESDD \"cb/\"\ntable cbbatch.m\n", "cb_batch_no_counter");
  TestResources resources(company.file("resources"), "");
  // The keystroke answers the message that the failure shows.
  company.script("<ENTER>\n");
  EXPECT_EQ(next_batch_number('P'), "");
  EXPECT_NE(company.capture().find("CBLASTPAY is missing"), std::string::npos) << company.capture();
}

// A counter row that cannot be read gives no number and says so: it is
// neither taken as a counter at 0 nor left unexplained.
TEST(CashBookBatches, ACounterThatCannotBeReadGivesNoNumberAndSaysSo) {
  fixture::RunCompany company("system CBFILESDD \"cb/\"\nsystem CBLASTPAY \"41\"\ntable cbbatch.m\n",
                              "cb_batch_counter_failed");
  TestResources resources(company.file("resources"), "");
  company.script("<ENTER>\n");
  // The count of 1 proves that the counter's row was really hit. Left undamaged, the counter at 41
  // would simply give 00000042.
  ASSERT_EQ(fixture::damage_rows(company.file("sysdir.m"), "WHERE k1 = x'43424C415354504159000000'"), 1);
  EXPECT_EQ(next_batch_number('P'), "");
  EXPECT_NE(company.capture().find("System key CBLASTPAY cannot be read or written"), std::string::npos)
      << company.capture();
}

// A batch is held by a live run alone, whatever its process id: here the
// holder is process 1 of a namespace of its own, as a run on another
// machine is (and the process id 1 is taken here too). Its marker refuses
// the batch while it runs and holds nothing once it has ended unawares.
TEST(CashBookBatches, OnlyALiveRunHoldsABatchWhateverItsProcessId) {
  REQUIRE_PID_NAMESPACES();
  fixture::RunCompany company("system CBFILESDD \"cb/\"\ntable cbbatch.m\n", "cb_batch_lock");
  TestResources resources(company.file("resources"), "");
  company.script("<ENTER>\n<ENTER>\n");  // this run's refusal, then a child's
  dbi_close(-1, 0);
  // The two signals fix the order of the processes: the holder reports that it has the batch, then
  // stays alive until this run has tried to take it.
  fixture::Signal taken, told;
  const pid_t holder = fixture::start_in_pid_namespace([&] {
    // A failed lock is reported as well, so that the parent's wait ends with a wrong letter and
    // does not hang.
    taken.send(batch_lock("00000005", 'P') == 1 ? 't' : 'x');
    told.wait();
    return 0;  // ends without giving the batch up
  });
  ASSERT_EQ(taken.wait(), 't');
  // The status alone does not say whether the batch is held: it is n here, with a live holder, and
  // still n after the holder has ended.
  EXPECT_EQ(batch_marker_status("00000005"), 'n');
  EXPECT_EQ(batch_lock("00000005", 'P'), 0);
  EXPECT_NE(company.capture().find("Batch 00000005 is in use by another user"), std::string::npos);
  told.send('e');
  EXPECT_EQ(fixture::namespace_result(holder), 0);
  EXPECT_EQ(batch_marker_status("00000005"), 'n');  // left behind
  // The marker left behind is taken over, with no cleaning up needed first.
  EXPECT_EQ(batch_lock("00000005", 'P'), 1);
  EXPECT_EQ(batch_lock("00000005", 'P'), 1);  // this run holds it already
  // The hold belongs to the process that took it. A forked child does not inherit it and is
  // refused while its parent lives.
  EXPECT_EQ(fixture::in_child([] { return batch_lock("00000005", 'P'); }), 0);
  EXPECT_EQ(batch_unlock("00000005"), 1);
  EXPECT_EQ(batch_marker_status("00000005"), ' ');  // gone
  // This child ends without unlocking, so the test goes on with another batch number.
  EXPECT_EQ(fixture::in_child([] { return batch_lock("00000005", 'P'); }), 1);

  // A posted batch keeps its marker as the posted mark.
  EXPECT_EQ(batch_lock("00000006", 'P'), 1);
  // Unlocking removes a marker of status n but keeps one of status y; the status must therefore be
  // set before the batch is given up.
  EXPECT_EQ(batch_marker_set_status("00000006", 'y'), 1);
  EXPECT_EQ(batch_unlock("00000006"), 1);
  EXPECT_EQ(batch_marker_status("00000006"), 'y');
}

TEST(CashBookBatches, TheCheckRefusesTheOtherKindAndPostedBatches) {
  // Batch 1 has three rows but two documents, since R1 has two pages. Batch 2 is of receipts and
  // has no marker, batch 3 is posted (y), and batch 4 has a posting that was begun (p).
  const std::string fixture = "system CBFILESDD \"cb/\"\ntable cbbatch.m\n" + marker_row("00000001", "P", "n") +
                              document_row("00000001", "R1", 1, "P", 100) + document_row("00000001", "R1", 2, "P", 0) +
                              document_row("00000001", "R2", 1, "P", 20.5) + document_row("00000002", "R1", 1, "R", 7) +
                              marker_row("00000003", "P", "y") + document_row("00000003", "R1", 1, "P", 7) +
                              marker_row("00000004", "P", "p") + document_row("00000004", "R1", 1, "P", 7);
  fixture::RunCompany company(fixture, "cb_check_batch");
  TestResources resources(company.file("resources"), "");
  // One keystroke for each message: three refusals and the warning for batch 4.
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  batch_summary summary;
  // The check returns -1 when the batch may be used and 0 when it is refused. A marker of status n
  // that no live run holds is no obstacle.
  EXPECT_EQ(check_batch("00000001", 'P', &summary), -1);
  EXPECT_EQ(summary.documents, 2);
  // The total runs over every page: 100 + 0 + 20.5.
  EXPECT_DOUBLE_EQ(summary.total, 120.5);
  // The key begins with eight characters of batch number and ten of reference, right-aligned, so
  // R1 follows eight blanks.
  EXPECT_EQ(std::string(summary.first.key, 18).substr(8), "        R1");
  EXPECT_EQ(check_batch("00000002", 'P', &summary), 0);
  EXPECT_EQ(check_batch("00000001", 'R', &summary), 0);
  EXPECT_EQ(check_batch("00000003", 'P', &summary), 0);
  EXPECT_EQ(check_batch("00000004", 'P', &summary), -1);  // with the warning
  EXPECT_EQ(check_batch("00000009", 'P', &summary), -1);  // a new batch
  // The same summary is used throughout, so the 0 also shows that the figures of an earlier batch
  // do not linger.
  EXPECT_EQ(summary.documents, 0);
  const std::string screens = company.capture();
  for (const char* text : {"Batch 00000002 is a receipts batch", "Batch 00000001 is a payments batch",
                           "Batch 00000003 has already been posted", "posting of batch 00000004 was started"})
    EXPECT_NE(screens.find(text), std::string::npos) << text;
}

TEST(CashBookBatches, PostingPeriods) {
  // Only the current period and the one after it are allowed. After the last period comes 01, so
  // 01 is accepted when the current period is 12 of 12 but not when it is 11, whose next is 12.
  const struct {
    const char *entered, *current, *last;
    bool allowed;
  } cases[] = {{"05", "05", "12", true},  {"06", "05", "12", true}, {"07", "05", "12", false},
               {"04", "05", "12", false}, {"01", "12", "12", true}, {"01", "11", "12", false}};
  for (const auto& c : cases)
    EXPECT_EQ(posting_period_allowed(c.entered, c.current, c.last), c.allowed) << c.entered << " " << c.current;
}

// The second write, action P, replaces the A of the first under the same batch number, so writing
// again is not an error.
TEST(CashBookBatches, TheAuditRowKeepsTheLastAction) {
  fixture::RunCompany company("system CBFILESDD \"cb/\"\ntable cbbataud.m\n", "cb_batch_audit");
  EXPECT_EQ(batch_audit_exists("00000001"), 0);
  EXPECT_EQ(batch_audit_write("00000001", 'P', 'A'), 1);
  EXPECT_EQ(batch_audit_write("00000001", 'P', 'P'), 1);
  EXPECT_EQ(batch_audit_exists("00000001"), 1);
  cbbataud_rec row{};
  // The key goes in a full-sized buffer, because a read may give the key back into it.
  char key[121] = "00000001";
  ASSERT_EQ(FileRead(cbbataud_file, 0, "D", 1, key, 0, &row, 0), 1);
  EXPECT_EQ(row.action[0], 'P');
  EXPECT_EQ(row.kind[0], 'P');
}

}  // namespace

namespace {

// The restriction row of user group SALE for cash-book payments forbids
// deletion and posting.
TEST(CashBookCombinedEntry, AbandonMarksEveryFieldDone) {
  // Both calls mark all fields done; only the abandon flag tells a document that was left from one
  // that was completed.
  combined_entry_block block{};
  combined_fields_done(&block);
  for (int done : block.field_done) EXPECT_EQ(done, 1);
  EXPECT_EQ(block.abandon, 0);
  combined_entry_block left{};
  combined_abandon(&left);
  EXPECT_EQ(left.abandon, 1);
  for (int done : left.field_done) EXPECT_EQ(done, 1);
}

TEST(CashBookRestrictions, TheUserGroupsRowGivesTheFlags) {
  fixture::RunCompany company(R"(
table cb_restrictions
row
  restrict_key "SALEcbcb_payment          "
  entry "1"
  maintenance "1"
  deletion "0"
  posting "0"
)",
                              "cb_restrictions");
  TestResources resources(company.file("resources"), "");
  setapp("cb", "pay_receipt_entry", 10);
  company.script("<ENTER>\n");
  cash_book_restrictions flags;
  // The group is written straight into the run's own buffer, and the row is looked up by it. It
  // outlives this test, so it is emptied at the end.
  std::snprintf(Get_ugroup(), 8, "SALE");
  ASSERT_EQ(cash_book_restrictions_read('P', &flags), -1);
  EXPECT_TRUE(flags.entry && flags.maintenance);
  EXPECT_FALSE(flags.deletion || flags.posting);
  // The same flags are passed again, so the call must set all four: deletion and posting were
  // false after the payments read.
  ASSERT_EQ(cash_book_restrictions_read('R', &flags), -1);  // no row: all allowed
  EXPECT_TRUE(flags.entry && flags.maintenance && flags.deletion && flags.posting);

  // Without the table a user group is refused; only the integration phase
  // keeps running with everything allowed. A table that is there but
  // cannot be opened refuses the run there too, named.
  ASSERT_TRUE(fixture::remove_table(company.file("restrict.m")));
  EXPECT_EQ(cash_book_restrictions_read('P', &flags), 0);
  // The setting belongs to the whole process and would reach later tests, so it is removed below.
  setenv("INTPHASE", "4", 1);
  EXPECT_EQ(cash_book_restrictions_read('P', &flags), -1);
  EXPECT_NE(company.capture().find("restrict.m) cannot be opened"), std::string::npos) << company.capture();
  company.script("<ENTER>\n");
  // The missing table has already shown the same message. Searching from this length on finds only
  // the one that the damaged table causes.
  const std::size_t shown = company.capture().size();
  ASSERT_TRUE(fixture::damage_table(company.file("restrict.m")));
  // INTPHASE is still set here, so this refusal comes from the damage: the absent table was let
  // through under the same setting.
  EXPECT_EQ(cash_book_restrictions_read('P', &flags), 0);
  unsetenv("INTPHASE");
  EXPECT_NE(company.capture().find("restrict.m) cannot be opened", shown), std::string::npos) << company.capture();
  Get_ugroup()[0] = '\0';
}

}  // namespace
