// The journals of queued automatic credit notes: the journal row of a work
// row, batches of 999 rows and a posting without a batch number.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/invoice/credit_notes/acn_journal.h"
#include "src/orderentry/invoice/credit_notes/acn_post_queue.h"
#include "src/salesledger/tables/slitem_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Customer C1 with its texts, the credited invoice's ledger item INV17 and
// the calendar "FIN" of March 2025 (closed by April's row).
const char* const company_rows = R"(
system FINPERCAL "FIN"
table slcust.m
row
  customer "C1"
  alpha "FIRST"
  name "First Customer"
  234 "EUR"
  312 "AN1"
  324 "AN2"
  336 "AN3"
table slitem.m
row
  0 "C1      INV17"
  96 "O"
  324 "TX"
table slxref.m
table cecaldr.m
row
  0 "FIN       202503"
  17 "FIN       "
  27 "20250301"
row
  0 "FIN       202504"
  17 "FIN       "
  27 "20250401"
)";

class AcnJournal : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CYCLOR_NOW", "2025-03-10 10:00:00", 1); }
  void TearDown() override { unsetenv("CYCLOR_NOW"); }
};

// The journal table, and a work file with rows of C1 crediting INV17: the
// work file takes every credit note of one account.
struct Posting {
  std::string work_file;
  explicit Posting(const fixture::RunCompany& company, int rows) {
    const std::string journal = company.file("sl/sljrn.m");
    EXPECT_GE(dbi_create(journal.c_str(), 0, sizeof(slcash_rec), 1, 1, 0, 30), 0);
    EXPECT_GE(dbi_create(company.file("sl/slinvx.m").c_str(), 0, 64, 1, 1, 0, 19), 0);
    work_file = acn_work_file_create();
    const int handle = dbi_open(work_file.c_str(), 2, 0, 0);
    EXPECT_GE(handle, 0);
    EXPECT_GE(dbi_beginx(), 0);
    for (int n = 0; n < rows; ++n) {
      acn_work_row row{};
      std::snprintf(row.account, sizeof row.account, "%-8.8s", "C1");
      fill_fixed_field(row.credit_reference, sizeof row.credit_reference, "CRN%d", n + 1);
      std::snprintf(row.invoice_reference, sizeof row.invoice_reference, "INV17");
      row.amount = 12.5;
      EXPECT_GE(AWrite(handle, &row, sizeof row, 0), 0);
    }
    EXPECT_GE(dbi_commitx(), 0);
    dbi_close(handle, 0);
  }
  ~Posting() { dbi_drop(work_file.c_str(), 0, 0); }
};

// The rows of a batch, the one numbered count kept.
int batch_rows(const fixture::RunCompany& company, const char* batch, int count, slcash_rec* kept) {
  const int journal = dbi_open(company.file("sl/sljrn.m").c_str(), 0, 0, 0);
  int rows = 0;
  char key[121] = "";
  slcash_rec row{};
  for (int mode = readmode::first; ARead(journal, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next) {
    if (std::strncmp(row.common.key, batch, std::strlen(batch)) == 0 && ++rows == count) *kept = row;
  }
  dbi_close(journal, 0);
  return rows;
}

}  // namespace

TEST_F(AcnJournal, EachWorkRowBecomesAJournalRowMatchingTheCreditNoteWithItsInvoice) {
  // F1 leaves the batch unposted, its rows as written.
  const fixture::RunCompany company(std::string("system SLLASTJRN \"0041\"\n") + company_rows, "acn-journal-row", {},
                                    "<F1>\n");
  const Posting posting(company, 1);
  EXPECT_EQ(acn_journal_post(posting.work_file), 1);
  slcash_rec row{};
  ASSERT_EQ(batch_rows(company, "SJ0042", 1, &row), 1);
  const sl_journal_common& fields = *reinterpret_cast<const sl_journal_common*>(&row.common);
  EXPECT_STREQ(fields.key, "SJ0042C1      SJ0042/001/001");
  EXPECT_STREQ(fields.date, "10/03/25");
  EXPECT_STREQ(fields.name, "First Customer");
  EXPECT_STREQ(fields.customer_text, "FIRST   ");
  EXPECT_STREQ(fields.currency, "EUR");
  EXPECT_STREQ(fields.narrative, "Auto CN ma");
  EXPECT_STREQ(fields.references[0], "");
  EXPECT_STREQ(fields.references[1], "INV17");
  EXPECT_STREQ(fields.references[2], "CRN1");
  EXPECT_EQ(double{fields.reference_amounts[1]}, 12.5);
  EXPECT_EQ(double{fields.reference_amounts[2]}, -12.5);
  EXPECT_STREQ(fields.posted, "N");
  EXPECT_STREQ(fields.analysis[0], "AN1");
  EXPECT_STREQ(fields.analysis[2], "AN3");
  EXPECT_STREQ(fields.entry_time, "10:00:00");
  EXPECT_STREQ(row.tail.code, "TX");
  EXPECT_STREQ(row.tail.text_8, "10/03/25");
  EXPECT_STREQ(row.tail.text_2, "03");
  EXPECT_STREQ(row.tail.text_4, "2025");
  EXPECT_STREQ(syskey("SLLASTJRN", syskey_quiet, nullptr, nullptr), "0042");
}

TEST_F(AcnJournal, TheRowAfterThe999thStartsTheNextBatch) {
  const fixture::RunCompany company(std::string("system SLLASTJRN \"9999\"\n") + company_rows, "acn-journal-999", {},
                                    "<F1>\n<F1>\n");
  const Posting posting(company, acn_batch_rows + 1);
  EXPECT_EQ(acn_journal_post(posting.work_file), acn_batch_rows + 1);
  slcash_rec last{}, first{};
  EXPECT_EQ(batch_rows(company, "SJ0001", acn_batch_rows, &last), acn_batch_rows);
  EXPECT_EQ(std::string(last.common.key, 28), "SJ0001C1      SJ0001/999/001");
  EXPECT_EQ(batch_rows(company, "SJ0002", 1, &first), 1);
  EXPECT_EQ(std::string(first.common.key, 28), "SJ0002C1      SJ0002/001/001");
  EXPECT_STREQ(syskey("SLLASTJRN", syskey_quiet, nullptr, nullptr), "0002");
}

TEST_F(AcnJournal, WithoutABatchNumberNothingIsJournaled) {
  const fixture::RunCompany company(company_rows, "acn-journal-none", {}, "<ENTER>\n");
  const Posting posting(company, 2);
  EXPECT_EQ(acn_journal_post(posting.work_file), 0);
  slcash_rec row{};
  EXPECT_EQ(batch_rows(company, "SJ", 1, &row), 0);
  EXPECT_NE(fixture::run_log_text().find("No journal batch number is free"), std::string::npos);
}

// Journals that cannot be opened match nothing, and the log says so.
TEST_F(AcnJournal, WithoutTheJournalTableTheLogSaysNothingIsMatched) {
  const fixture::RunCompany company(company_rows, "acn-journal-unopened", {}, "<ENTER>\n");
  const Posting posting(company, 1);
  ASSERT_GE(dbi_drop(company.file("sl/sljrn.m").c_str(), 0, 0), 0);
  EXPECT_EQ(acn_journal_post(posting.work_file), 0);
  EXPECT_NE(fixture::run_log_text().find("The sales-ledger journals or the credit-note queue cannot be opened"),
            std::string::npos)
      << fixture::run_log_text();
}

// A customer or ledger item the journal row takes its texts from that
// cannot be read journals nothing of the batch, its number not taken, and
// the log says the batch was not written.
class AcnJournalUnreadable : public AcnJournal, public ::testing::WithParamInterface<const char*> {};

TEST_P(AcnJournalUnreadable, LeavesTheBatchUnwrittenAndTold) {
  const std::string table = GetParam();
  const fixture::RunCompany company(std::string("system SLLASTJRN \"0041\"\n") + company_rows,
                                    "acn-journal-unread-" + table.substr(3, 6), {}, "<ENTER>\n");
  const Posting posting(company, 2);
  ASSERT_EQ(fixture::damage_rows(company.file(table)), 1);
  EXPECT_EQ(acn_journal_post(posting.work_file), 0);
  slcash_rec row{};
  EXPECT_EQ(batch_rows(company, "SJ", 1, &row), 0);
  EXPECT_STREQ(syskey("SLLASTJRN", syskey_quiet, nullptr, nullptr), "0041");
  EXPECT_NE(fixture::run_log_text().find("Journal batch SJ0042 could not be written"), std::string::npos)
      << fixture::run_log_text();
}

INSTANTIATE_TEST_SUITE_P(CustomerAndItem, AcnJournalUnreadable, ::testing::Values("sl/slcust.m", "sl/slitem.m"));

// Invoice INV17 of C1 (100 outstanding) and credit note CRN1 (12.50), the
// ledger tables the journal posting writes.
const char* const ledger_rows = R"(
system SLLASTJRN "0041"
system FINPERCAL "FIN"
table slcust.m
row
  customer "C1"
table slitem.m
row
  0 "C1      INV17"
  52 "INV"
  56 100.0
  64 100.0
  72 100.0
  80 100.0
  96 "O"
row
  0 "C1      CRN1"
  52 "CRN"
  56 -12.5
  64 -12.5
  72 -12.5
  80 -12.5
  96 "O"
table slxref.m
table cecaldr.m
)";


TEST_F(AcnJournal, AQueuedCreditNoteIsJournaledAndPostedAgainstItsInvoice) {
  const fixture::RunCompany company(ledger_rows, "acn-journal-posted", {}, "<F9>\n<ENTER>\n");
  const Posting posting(company, 1);
  EXPECT_EQ(acn_journal_post(posting.work_file), 1);
  const auto item = [](const char* number) {
    char key[121];
    std::snprintf(key, sizeof key, "%-8.8s%-10.10s", "C1", number);
    slitem_rec row{};
    EXPECT_TRUE(FileRead(slitem_file_no, 4, "D", 1, key, 0, &row, 0)) << number;
    return row;
  };
  EXPECT_EQ(item("INV17").original_amount, 87.5);
  EXPECT_STREQ(item("INV17").open_indicator, "O");
  EXPECT_EQ(item("CRN1").original_amount, 0.0);
  EXPECT_STREQ(item("CRN1").open_indicator, "C");
  EXPECT_STREQ(item("SJ0042/001").item_type, "JRN");
  slcash_rec row{};
  ASSERT_EQ(batch_rows(company, "SJ0042", 1, &row), 1);
  EXPECT_STREQ(journal_fields(row).posted, "Y");
  EXPECT_STREQ(syskey("SLJRNPOST", syskey_quiet, nullptr, nullptr), "YES");
  // The posting ran as the sales ledger's journal entry and handed back.
  EXPECT_STREQ(getprog(), "order_entry");
  EXPECT_NE(company.capture().find("Post journal batch"), std::string::npos);
}
