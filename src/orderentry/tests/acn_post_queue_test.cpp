// Queued automatic credit notes: which credit notes are queued, the work
// row written, and the journal batch numbers given to the queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/invoice/credit_notes/acn_post_queue.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// Invoice 000017 of customer C1, its open ledger item INV17.
const char* const invoice = R"(
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
system OPPARTREL "NO"
table ophead.m
row
  order_no "000017"
  customer "C1"
  status "8"
  354 "INV17"
table slitem.m
)";

// The invoice's ledger item with the status, or none for 0.
void set_item(char status) {
  char row[443] = {};
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", "C1", "INV17");
  if (FileRead(76, 2, "D", 1, key, 1, row, 0)) {
    ASSERT_TRUE(FileDelete(76, 2));
  }
  if (!status) return;
  std::memset(row, 0, sizeof row);
  std::snprintf(row, sizeof row, "%s", key);
  row[96] = status;
  ASSERT_TRUE(FileWrite(76, 2, row, 0));
}

struct CreditNote {
  ophead_rec header{};
  ophead_xstruct extension{};
  CreditNote(const char* credited, char match) {
    std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", "CN000030");
    std::snprintf(header.customer, sizeof header.customer, "%-8.8s", "C1");
    std::snprintf(header.customer_stat, sizeof header.customer_stat, "%-8.8s", "HEAD");
    std::snprintf(header.invoice_no, sizeof header.invoice_no, "%s", "CRN30");
    std::snprintf(extension.acn_from_order, sizeof extension.acn_from_order, "%-10.10s", credited);
    extension.match_items[0] = match;
  }
};

int work_rows(const std::string& path, acn_work_row* first) {
  const int handle = dbi_open(path.c_str(), 0, 0, 0);
  if (handle < 0) return -1;
  int rows = 0;
  char key[121] = "";
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, rows ? nullptr : first,
                                         rows ? 0 : sizeof *first) >= 0;
       mode = readmode::next)
    ++rows;
  dbi_close(handle, 0);
  return rows;
}

}  // namespace

TEST(AcnPostQueue, OnlyMatchedCreditNotesOfOpenInvoicesAreQueued) {
  const struct {
    const char* credited;
    char match;
    int posting;
    char item;  // the invoice's ledger item, 0 none
    int queued;
    const char* logged;
  } cases[] = {
      {"000017", 'y', 1, 'O', -1, nullptr},
      {"", 'y', 1, 'O', 0, nullptr},
      {"000017", 'n', 1, 'O', 0, nullptr},
      {"000017", 'y', 0, 'O', 0, "ledger posting is off"},
      {"000017", 'y', 1, 'C', 0, "the invoice's ledger item is not open"},
      {"000017", 'y', 1, 0, 0, "the invoice's ledger item is not open"},
  };
  // One company for the table, so that the run's log holds every case.
  fixture::RunCompany company(invoice, "acn-queue");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.credited) + c.match + std::to_string(c.posting) + c.item);
    set_item(c.item);
    const std::string work_file = acn_work_file_create();
    ASSERT_FALSE(work_file.empty());
    EXPECT_EQ(work_file.find("jr"), 0u) << work_file;
    CreditNote note(c.credited, c.match);
    EXPECT_EQ(acn_post_queue(&note.header, &note.extension, c.posting, 12.5, work_file), c.queued);
    acn_work_row row{};
    EXPECT_EQ(work_rows(work_file, &row), c.queued ? 1 : 0);
    if (c.queued) {
      EXPECT_EQ(std::string(row.account, 8), "HEAD    ");
      EXPECT_STREQ(row.credit_reference, "CRN30");
      EXPECT_STREQ(row.invoice_reference, "INV17");
      EXPECT_EQ(double{row.amount}, 12.5);
    }
    const std::string log = fixture::run_log_text();
    if (c.logged) {
      EXPECT_NE(log.find(std::string("Credit note CN000030 is not matched with its invoice: ") + c.logged),
                std::string::npos)
          << log;
    }
    dbi_drop(work_file.c_str(), 0, 0);
  }
}

// An invoice ledger that cannot be read (its rows gone from under an open
// handle) is not taken for an item that is not open: the credit note is not
// queued, and the log says why.
TEST(AcnPostQueue, AnUnreadableLedgerItemIsToldApart) {
  fixture::RunCompany company(invoice, "acn-queue-unread");
  set_item('O');
  EXPECT_TRUE(fixture::damage_table(company.file("sl/slitem.m")));
  const std::string work_file = acn_work_file_create();
  CreditNote note("000017", 'y');
  EXPECT_EQ(acn_post_queue(&note.header, &note.extension, 1, 12.5, work_file), 0);
  acn_work_row row{};
  EXPECT_EQ(work_rows(work_file, &row), 0);
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("Credit note CN000030 is not matched with its invoice: the invoice or its ledger item cannot be "
                     "read"),
            std::string::npos)
      << log;
}

// A work file that cannot take the row leaves the credit note unmatched:
// not queued, and the log says so rather than nothing.
TEST(AcnPostQueue, ARowThatCannotBeQueuedIsLogged) {
  fixture::RunCompany company(invoice, "acn-queue-unwritten");
  set_item('O');
  const std::string work_file = acn_work_file_create();
  ASSERT_FALSE(work_file.empty());
  dbi_drop(work_file.c_str(), 0, 0);
  CreditNote note("000017", 'y');
  EXPECT_EQ(acn_post_queue(&note.header, &note.extension, 1, 12.5, work_file), 0);
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("Credit note CN000030 is not matched with its invoice: its matching row could not be queued"),
            std::string::npos)
      << log;
}

// A queue that cannot be made is no queue, and the log says why (on the
// error output here, as the work directory holds the log too).
TEST(AcnPostQueue, AQueueThatCannotBeMadeIsLogged) {
  fixture::RunCompany company(std::string(invoice) + "system WORKDD \"work\"\n", "acn-queue-uncreated");
  ASSERT_TRUE(fixture::refuse_new_tables(company.file("work/any.t")));
  testing::internal::CaptureStderr();
  EXPECT_EQ(acn_work_file_create(), "");
  const std::string log = testing::internal::GetCapturedStderr() + fixture::run_log_text();
  EXPECT_NE(log.find("The credit-note queue work/jr"), std::string::npos) << log;
}

TEST(AcnBatchNumber, TheNextFreeBatchAfterTheLastOne) {
  const struct {
    const char* last;
    const char* used;  // batches that have journal rows
    const char* number;
  } cases[] = {
      {"0041", "", "0042"},
      {"0041", "SJ0042", "0043"},
      {"9999", "", "0001"},
      {"9999", "SJ0001", "0002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.last) + " " + c.used);
    fixture::RunCompany company(std::string("system SLLASTJRN \"") + c.last + "\"\ntable slitem.m\n", "acn-batch");
    const std::string journal_path = company.file("sl/sljrn.m");
    ASSERT_GE(dbi_create(journal_path.c_str(), 0, 1952, 1, 1, 0, 30), 0);
    const int journal = dbi_open(journal_path.c_str(), 2, 0, 0);
    ASSERT_GE(journal, 0);
    if (*c.used) {
      char row[1952] = {};
      std::snprintf(row, 31, "%-6.6s%-8.8s%-10.10s%-4.4s", c.used, "C1", "REF", "/001");
      ASSERT_GE(AWrite(journal, row, sizeof row, 0), 0);
    }
    char number[5] = "";
    EXPECT_EQ(acn_batch_number(SysDirHandle(1, 2), journal, number), -1);
    EXPECT_STREQ(number, c.number);
    EXPECT_STREQ(syskey("SLLASTJRN", syskey_quiet, nullptr, nullptr), c.number);
    dbi_close(journal, 0);
  }
}

// The batch-number record held a moment by another user (another journal
// being numbered) is waited for inside the batch's transaction: the batch
// gets its number rather than leaving the run's credit notes unmatched.
// Held beyond the bound, the batch is refused and the refusal told.
TEST(AcnBatchNumber, TheRecordHeldElsewhereIsWaitedForWithinTheBound) {
  fixture::RunCompany company("system SLLASTJRN \"0041\"\ntable slitem.m\n", "acn-batch-held", {}, "<ENTER>\n<ENTER>\n");
  const std::string journal_path = company.file("sl/sljrn.m");
  ASSERT_GE(dbi_create(journal_path.c_str(), 0, 1952, 1, 1, 0, 30), 0);
  const int journal = dbi_open(journal_path.c_str(), 2, 0, 0);
  ASSERT_GE(journal, 0);
  const int sysdir = SysDirHandle(1, 2);
  setenv("CYCLOR_LOCKWAIT", "5", 1);
  fixture::while_row_held_for(sysdir_path(), "SLLASTJRN", 300, [&] {
    char number[5] = "";
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(acn_batch_number(sysdir, journal, number), -1);
    EXPECT_GE(dbi_commitx(), 0);
    EXPECT_STREQ(number, "0042");
  });
  EXPECT_STREQ(syskey("SLLASTJRN", syskey_quiet, nullptr, nullptr), "0042");
  setenv("CYCLOR_LOCKWAIT", "1", 1);
  fixture::while_row_held_elsewhere(sysdir_path(), "SLLASTJRN", [&] {
    char number[5] = "x";
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(acn_batch_number(sysdir, journal, number), 0);
    dbi_abortx();
    EXPECT_STREQ(number, "");
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_STREQ(syskey("SLLASTJRN", syskey_quiet, nullptr, nullptr), "0042");
  EXPECT_NE(company.capture().find("SLLASTJRN"), std::string::npos) << company.capture();
  dbi_close(journal, 0);
}

TEST(AcnBatchNumber, NoneWithoutTheRecord) {
  fixture::RunCompany company("table slitem.m\n", "acn-batch-missing", {}, "<ENTER>\n");
  const std::string journal_path = company.file("sl/sljrn.m");
  ASSERT_GE(dbi_create(journal_path.c_str(), 0, 1952, 1, 1, 0, 30), 0);
  const int journal = dbi_open(journal_path.c_str(), 2, 0, 0);
  char number[5] = "x";
  EXPECT_EQ(acn_batch_number(SysDirHandle(1, 2), journal, number), 0);
  EXPECT_STREQ(number, "");
  EXPECT_NE(company.capture().find("System key SLLASTJRN is missing or not valid"), std::string::npos);
  dbi_close(journal, 0);
}

// Inside the batch's transaction the missing record is told once the
// transaction is over, nothing asked while it is open.
TEST(AcnBatchNumber, InsideATransactionTheRefusalIsToldOnceItIsOver) {
  fixture::RunCompany company("table slitem.m\n", "acn-batch-missing-told-after", {}, "<ENTER>\n");
  const std::string journal_path = company.file("sl/sljrn.m");
  ASSERT_GE(dbi_create(journal_path.c_str(), 0, 1952, 1, 1, 0, 30), 0);
  const int journal = dbi_open(journal_path.c_str(), 2, 0, 0);
  char number[5] = "x";
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(acn_batch_number(SysDirHandle(1, 2), journal, number), 0);
  EXPECT_EQ(company.capture().find("SLLASTJRN"), std::string::npos) << company.capture();
  dbi_abortx();
  EXPECT_NE(company.capture().find("System key SLLASTJRN is missing or not valid"), std::string::npos)
      << company.capture();
  dbi_close(journal, 0);
}

// Journals that cannot be read (their rows gone from under the open handle)
// are not taken for a free batch: no number is given and the series stays.
TEST(AcnBatchNumber, NoneWhenTheJournalsCannotBeRead) {
  fixture::RunCompany company("system SLLASTJRN \"0041\"\ntable slitem.m\n", "acn-batch-unread", {}, "<ENTER>\n");
  const std::string journal_path = company.file("sl/sljrn.m");
  ASSERT_GE(dbi_create(journal_path.c_str(), 0, 1952, 1, 1, 0, 30), 0);
  const int journal = dbi_open(journal_path.c_str(), 2, 0, 0);
  ASSERT_GE(journal, 0);
  EXPECT_TRUE(fixture::damage_table(journal_path));
  char number[5] = "x";
  EXPECT_EQ(acn_batch_number(SysDirHandle(1, 2), journal, number), 0);
  EXPECT_STREQ(number, "");
  EXPECT_STREQ(syskey("SLLASTJRN", syskey_quiet, nullptr, nullptr), "0041");
  EXPECT_NE(company.capture().find("journals cannot be read"), std::string::npos) << company.capture();
  dbi_close(journal, 0);
}

TEST(AcnBatchNumber, NoneWhenEveryBatchHasRows) {
  // The search goes once round the numbers and gives up.
  fixture::RunCompany company("system SLLASTJRN \"0005\"\ntable slitem.m\n", "acn-batch-full");
  const std::string journal_path = company.file("sl/sljrn.m");
  ASSERT_GE(dbi_create(journal_path.c_str(), 0, 1952, 1, 1, 0, 30), 0);
  const int journal = dbi_open(journal_path.c_str(), 2, 0, 0);
  ASSERT_GE(journal, 0);
  ASSERT_GE(dbi_beginx(), 0);
  for (int n = 1; n <= 9999; ++n) {
    char row[1952] = {};
    std::snprintf(row, 31, "SJ%04d%-8.8s%-10.10s%-4.4s", n, "C1", "REF", "/001");
    ASSERT_GE(AWrite(journal, row, sizeof row, 0), 0);
  }
  ASSERT_GE(dbi_commitx(), 0);
  char number[5] = "x";
  EXPECT_EQ(acn_batch_number(SysDirHandle(1, 2), journal, number), 0);
  EXPECT_STREQ(number, "");
  EXPECT_STREQ(syskey("SLLASTJRN", syskey_quiet, nullptr, nullptr), "0005");
  dbi_close(journal, 0);
}
