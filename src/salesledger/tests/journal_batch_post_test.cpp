// Posting a batch of sales-ledger journals: items settled and closed, the
// journal's own item and cross-references, and journals refused whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/letter_tables.h"
#include "src/salesledger/journals/journal_items.h"
#include "src/salesledger/journals/journal_batch_post.h"
#include "src/salesledger/journals/journal_rows.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/salesledger/tables/slxref_table.h"
#include "src/salesledger/xref_multi_currency.h"
#include "src/salesledger/tests/journal_nominal_fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Customer C1 with the invoice INV17 (100 outstanding) and the credit note
// CRN1 (-40 outstanding), both open.
const char* const ledger_rows = R"(
system SLJRNPOST "NO"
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
  415 "4000"
row
  0 "C1      CRN1"
  52 "CRN"
  56 -40.0
  64 -40.0
  72 -40.0
  80 -40.0
  96 "O"
table slxref.m
)";

struct item_take {
  const char* item;
  double amount;
};

// One journal row of batch SJ0042 for C1's journal item "SJ0042/001".
slcash_rec journal_row(int row_number, std::vector<item_take> takes, double unallocated = 0) {
  slcash_rec row{};
  sl_journal_common& fields = journal_fields(row);
  std::snprintf(fields.key, sizeof fields.key, "%-6.6s%-8.8s%-10.10s/%03d", "SJ0042", "C1", "SJ0042/001", row_number);
  std::snprintf(fields.date, sizeof fields.date, "10/03/25");
  std::snprintf(fields.narrative, sizeof fields.narrative, "JNL REF");
  std::snprintf(fields.posted, sizeof fields.posted, "N");
  fields.amounts[journal_unallocated] = unallocated;
  fields.amounts[journal_value_base] = unallocated;
  fields.amounts[journal_value_currency] = unallocated;
  for (std::size_t i = 0; i < takes.size(); ++i) {
    std::snprintf(fields.references[i + 1], sizeof fields.references[i + 1], "%s", takes[i].item);
    fields.reference_amounts[i + 1] = takes[i].amount;
  }
  return row;
}

// The journal table with these rows, and the invoice extension table with
// a row for each item.
void batch_tables(const fixture::RunCompany& company, const std::vector<slcash_rec>& rows) {
  const std::string journal_path = company.file("sl/sljrn.m");
  ASSERT_GE(dbi_create(journal_path.c_str(), 0, sizeof(slcash_rec), 1, 1, 0, 30), 0);
  const std::string extension_path = company.file("sl/slinvx.m");
  ASSERT_GE(dbi_create(extension_path.c_str(), 0, 64, 1, 1, 0, 19), 0);
  const int journal = dbi_open(journal_path.c_str(), 2, 0, 0);
  const int extension = dbi_open(extension_path.c_str(), 2, 0, 0);
  ASSERT_GE(dbi_beginx(), 0);
  for (slcash_rec row : rows) EXPECT_GE(slcash_AWrite(journal, &row, nullptr, 0), 0);
  for (const char* item : {"C1      INV17      ", "C1      CRN1       "}) {
    char row[64] = {};
    std::memcpy(row, item, 19);
    EXPECT_GE(AWrite(extension, row, sizeof row, 0), 0);
  }
  ASSERT_GE(dbi_commitx(), 0);
  dbi_close(journal, 0);
  dbi_close(extension, 0);
}

slitem_rec item(const char* number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", "C1", number);
  slitem_rec row{};
  if (!FileRead(slitem_file_no, 4, "D", 1, key, 0, &row, 0)) return slitem_rec{};
  return row;
}

slcash_rec journal_batch_post_row(const fixture::RunCompany& company, int row_number, int* status) {
  const int journal = dbi_open(company.file("sl/sljrn.m").c_str(), 0, 0, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-6.6s%-8.8s%-10.10s/%03d", "SJ0042", "C1", "SJ0042/001", row_number);
  slcash_rec row{};
  *status = slcash_AReadD(journal, key, 0, &row, nullptr, 0);
  dbi_close(journal, 0);
  return row;
}

std::string journal_batch_post_posted_flag(const fixture::RunCompany& company, int row_number) {
  int status = 0;
  const slcash_rec row = journal_batch_post_row(company, row_number, &status);
  return status < 0 ? "missing" : journal_fields(row).posted;
}

// The control account kept on a posted journal row.
std::string journal_batch_post_row_control(const fixture::RunCompany& company, int row_number) {
  int status = 0;
  const slcash_rec row = journal_batch_post_row(company, row_number, &status);
  return status < 0 ? "missing" : field_text(row.tail.closing_text, 16);
}

bool invoice_extension_kept(const fixture::RunCompany& company, const char* key) {
  const int extension = dbi_open(company.file("sl/slinvx.m").c_str(), 0, 0, 0);
  char row[64];
  const bool kept = dbi_read(extension, 1, key, 1, 0, row, sizeof row) >= 0;
  dbi_close(extension, 0);
  return kept;
}

int xref_rows(const fixture::RunCompany& company) {
  const int xref = dbi_open(company.file("sl/slxref.m").c_str(), 0, 0, 0);
  const long rows = dbi_nrecords(xref);
  dbi_close(xref, 0);
  return static_cast<int>(rows);
}

// The first word after the label on the captured screens ("" when none).
std::string shown_after(const std::string& screen, const std::string& label) {
  const std::size_t at = screen.rfind(label);
  if (at == std::string::npos) return "";
  const std::size_t start = screen.find_first_not_of(' ', at + label.size());
  const std::size_t end = screen.find_first_of(" \n", start);
  return screen.substr(start, end - start);
}

class JournalBatchPost : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CYCLOR_NOW", "2025-03-12 09:00:00", 1); }
  void TearDown() override { unsetenv("CYCLOR_NOW"); }
};

void post(const char* batch) {
  setapp("sl", "journal_entry", 10);
  sl_journal_batch_post(batch);
}

}  // namespace

TEST_F(JournalBatchPost, AJournalSettlesItsItemsAndMakesItsOwnItem) {
  fixture::RunCompany company(ledger_rows, "jrn-post", {}, "<F9>\n<ENTER>\n");
  batch_tables(company, {journal_row(1, {{"INV17", 40.0}}), journal_row(2, {{"CRN1", -40.0}})});
  post("SJ0042");
  const slitem_rec invoice = item("INV17"), credit = item("CRN1"), own = item("SJ0042/001");
  EXPECT_EQ(invoice.original_amount, 60.0);
  EXPECT_EQ(invoice.outstanding_amount, 60.0);
  EXPECT_STREQ(invoice.open_indicator, "O");
  EXPECT_EQ(credit.original_amount, 0.0);
  EXPECT_STREQ(credit.open_indicator, "C");
  EXPECT_TRUE(invoice_extension_kept(company, "C1      INV17      "));
  EXPECT_FALSE(invoice_extension_kept(company, "C1      CRN1       "));
  EXPECT_STREQ(own.item_type, "JRN");
  EXPECT_STREQ(own.open_indicator, "C");
  EXPECT_STREQ(own.invoice_date, "10/03/25");
  EXPECT_STREQ(own.item_reference, "JNL REF");
  EXPECT_STREQ(own.control_account, "4000");
  EXPECT_EQ(xref_rows(company), 2);
  EXPECT_EQ(journal_batch_post_posted_flag(company, 1), "Y");
  EXPECT_EQ(journal_batch_post_posted_flag(company, 2), "Y");
  EXPECT_EQ(journal_batch_post_row_control(company, 1), "") << "no nominal posting: no control record read";
  EXPECT_STREQ(syskey("SLJRNPOST", syskey_quiet, nullptr, nullptr), "YES");
  EXPECT_EQ(shown_after(company.capture(), "Journals read"), "1");
  const std::string log = fixture::system_log_text();
  EXPECT_EQ(shown_after(log, "Journal batch posting"), "SJ0042");
  EXPECT_EQ(shown_after(log, "Total amount"), "0.00000");
}

// A settled item or a journal's later row another user holds a moment is
// waited for, then written.
TEST_F(JournalBatchPost, ARowHeldElsewhereAMomentIsWaitedFor) {
  struct held_case {
    const char* table;
    const char* key;
  };
  for (const held_case& held : {held_case{"sl/slitem.m", "C1      INV17     "},
                                held_case{"sl/sljrn.m", "SJ0042C1      SJ0042/001/002"}}) {
    SCOPED_TRACE(held.table);
    fixture::RunCompany company(ledger_rows, "jrn-held", {}, "<F9>\n<ENTER>\n");
    batch_tables(company, {journal_row(1, {{"INV17", 40.0}}, -40.0), journal_row(2, {{"CRN1", -10.0}})});
    fixture::while_row_held_for(company.file(held.table), held.key, 300, [&] { post("SJ0042"); });
    EXPECT_EQ(journal_batch_post_posted_flag(company, 2), "Y") << fixture::system_log_text();
    EXPECT_EQ(item("INV17").original_amount, 60.0);
  }
}

TEST_F(JournalBatchPost, ARefusedJournalLeavesEveryItemAsItWas) {
  struct Case {
    const char* name;
    std::vector<slcash_rec> rows;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"exceeded", {journal_row(1, {{"INV17", 100.01}})}, "Amount greater than outstanding: customer C1"},
      {"closed-on-second-row",
       {journal_row(1, {{"INV17", 10.0}}), journal_row(2, {{"GONE", 5.0}})},
       "No open item: customer C1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(ledger_rows, std::string("jrn-refused-") + c.name, {}, "<F9>\n<ENTER>\n");
    batch_tables(company, c.rows);
    post("SJ0042");
    EXPECT_EQ(item("INV17").original_amount, 100.0);
    EXPECT_STREQ(item("SJ0042/001").item_type, "");
    EXPECT_EQ(xref_rows(company), 0);
    EXPECT_EQ(journal_batch_post_posted_flag(company, 1), "N");
    EXPECT_NE(fixture::system_log_text().find(c.logged), std::string::npos);
    EXPECT_EQ(shown_after(fixture::system_log_text(), "Errors"), "1");
  }
}

TEST_F(JournalBatchPost, AnAmountEqualToTheOutstandingClosesTheItem) {
  fixture::RunCompany company(ledger_rows, "jrn-exact", {}, "<F9>\n<ENTER>\n");
  batch_tables(company, {journal_row(1, {{"INV17", 100.0}}, 25.0)});
  // The invoice extension row goes with the closed item, also when another
  // user holds it a moment.
  fixture::while_row_held_for(company.file("sl/slinvx.m"), "C1      INV17      ", 300, [&] { post("SJ0042"); });
  EXPECT_STREQ(item("INV17").open_indicator, "C") << fixture::system_log_text();
  EXPECT_FALSE(invoice_extension_kept(company, "C1      INV17      "));
  // What the journal does not allocate stays open on its own item.
  const slitem_rec own = item("SJ0042/001");
  EXPECT_STREQ(own.open_indicator, "O");
  EXPECT_EQ(own.original_amount, 25.0);
}

TEST_F(JournalBatchPost, AnAbandonedOrUnpostableBatchWritesNothing) {
  struct Case {
    const char* name;
    const char* settings;
    const char* keys;
  };
  for (const Case& c : {Case{"abandoned", "", "<F1>\n"},
                        Case{"no-nominal-ledger", "system NL_INSTAL \"YES\"\nsystem SLNLPOST \"YES\"\n",
                             "<F9>\n<ENTER>\n<ENTER>\n"}}) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(std::string(c.settings) + ledger_rows, std::string("jrn-none-") + c.name, {},
                                c.keys);
    batch_tables(company, {journal_row(1, {{"INV17", 40.0}})});
    post("SJ0042");
    EXPECT_EQ(item("INV17").original_amount, 100.0);
    EXPECT_EQ(journal_batch_post_posted_flag(company, 1), "N");
    EXPECT_STREQ(syskey("SLJRNPOST", syskey_quiet, nullptr, nullptr), "NO");
  }
}

TEST_F(JournalBatchPost, AnEmptyBatchStillMarksThePostingDone) {
  fixture::RunCompany company(ledger_rows, "jrn-empty", {}, "<F9>\n<ENTER>\n");
  batch_tables(company, {});
  post("SJ0099");
  EXPECT_STREQ(syskey("SLJRNPOST", syskey_quiet, nullptr, nullptr), "YES");
  EXPECT_EQ(shown_after(company.capture(), "Journals read"), "0");
}

// Another user holds the record that marks the journals posted past the
// wait: the batch does not stand without it.
TEST_F(JournalBatchPost, ThePostingRecordHeldPastTheWaitLeavesTheBatchUnposted) {
  fixture::RunCompany company(ledger_rows, "jrn-key-held", {}, "<F9>\n<ENTER>\n<ENTER>\n");
  batch_tables(company, {journal_row(1, {{"INV17", 40.0}})});
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("sysdir.m"), "SLJRNPOST", [&] { post("SJ0042"); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(item("INV17").original_amount, 100.0);
  EXPECT_STREQ(item("SJ0042/001").item_type, "");
  EXPECT_EQ(journal_batch_post_posted_flag(company, 1), "N");
  EXPECT_STREQ(syskey("SLJRNPOST", syskey_quiet, nullptr, nullptr), "NO");
}

// The record that marks the journals posted cannot be written (a full disk
// would refuse it): the batch does not stand without it either.
TEST_F(JournalBatchPost, ThePostingRecordNotWrittenLeavesTheBatchUnposted) {
  fixture::RunCompany company(ledger_rows, "jrn-key-refused", {}, "<F9>\n<ENTER>\n<ENTER>\n");
  batch_tables(company, {journal_row(1, {{"INV17", 40.0}})});
  ASSERT_TRUE(fixture::refuse_changes(company.file("sysdir.m"), "UPDATE"));
  post("SJ0042");
  EXPECT_EQ(item("INV17").original_amount, 100.0);
  EXPECT_STREQ(item("SJ0042/001").item_type, "");
  EXPECT_EQ(journal_batch_post_posted_flag(company, 1), "N");
  EXPECT_STREQ(syskey("SLJRNPOST", syskey_quiet, nullptr, nullptr), "NO");
}

TEST_F(JournalBatchPost, SequencedCrossReferencesFollowTheLastNumberOfTheItem) {
  const std::string rows = std::string(ledger_rows) + R"(table slitemi.m
table slxrefr.m
row
  xref_key "C1      SJ0042/00100003"
)";
  fixture::RunCompany company(rows, "jrn-xrefr", {"DA0167"}, "<F9>\n<ENTER>\n");
  batch_tables(company, {journal_row(1, {{"INV17", 40.0}, {"CRN1", -40.0}})});
  post("SJ0042");
  std::vector<std::string> keys;
  char key[121] = "C1      SJ0042/001";
  slxrefr_rec row{};
  for (bool found = FileReadFrom(slxrefr_file_no, 4, 1, key, &row) != 0; found;
       found = FileRead(slxrefr_file_no, 4, "N", 1, key, 0, &row, 0) != 0)
    keys.push_back(std::string(row.key, 23) + "|" + field_text(row.settled_key, 26));
  char day[16];
  std::snprintf(day, sizeof day, "%8ld", datchk("10/03/25"));
  EXPECT_EQ(keys, (std::vector<std::string>{"C1      SJ0042/00100003|",
                                            "C1      SJ0042/00100004|C1      INV17     " + std::string(day),
                                            "C1      SJ0042/00100005|C1      CRN1      " + std::string(day)}));
  EXPECT_EQ(xref_rows(company), 0);
  // The settled credit note closed on the journal's date.
  char item_key[121] = "C1      CRN1      ";
  slitem_rec credit{};
  slitem_xstruct extension{};
  FXSelect(slitem_file_no, -1);
  ASSERT_TRUE(FileReadx(slitem_file_no, 4, -1, "D", 1, item_key, 0, &credit, &extension, 0, 0, 0));
  EXPECT_STREQ(extension.date_closed, "10/03/25");
}

TEST(JournalItemRate, FromTheItemsTwoValues) {
  struct Case {
    const char* currency;
    double base_value, value, rate;
    const char* op;
  };
  for (const Case& c : {Case{"", 10, 10, 1, "*"}, Case{"USD", 0, 10, 0, ""}, Case{"USD", 10, 0, 0, ""},
                        Case{"USD", 1, -1.2345678912, 1.234567891, "/"}}) {
    SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.value));
    fixture::RunCompany company("", "jrn-item-rate");
    slitem_rec item{};
    std::snprintf(item.currency, sizeof item.currency, "%s", c.currency);
    item.base_value = c.base_value;
    item.amount = c.value;
    slitem_xstruct extension{};
    item_rate_operator(item, &extension, "GBP");
    EXPECT_DOUBLE_EQ(extension.exchange_rates[0], c.rate);
    EXPECT_STREQ(extension.rate_operators[0], c.op);
  }
}

// With multi-currency items a journal's cross-references are in its own
// currency, the amount at the settled item's rate: 40 of an invoice of 100
// in base and 250 dollars is 100 dollars.
TEST_F(JournalBatchPost, MultiCurrencyCrossReferencesAreInTheJournalsCurrency) {
  std::string rows = std::string(ledger_rows) + R"(table sliteme.m
table slitemmc.m
table slxrefmc.m
system BASECURR "GBP"
)";
  rows.insert(rows.find("table slxref.m"), R"(row
  0 "C1      INV18"
  52 "INV"
  56 100.0
  64 250.0
  72 100.0
  80 250.0
  96 "O"
  100 "USD"
)");
  fixture::RunCompany company(rows, "jrn-xref-mc", {"DA0659", "DA0814"}, "<F9>\n<ENTER>\n");
  slcash_rec line = journal_row(1, {{"INV18", 40.0}});
  std::snprintf(journal_fields(line).currency, sizeof journal_fields(line).currency, "USD");
  batch_tables(company, {line});
  post("SJ0042");
  char key[121] = "C1      SJ0042/001";
  slxref_rec xref{};
  ASSERT_TRUE(FileReadFrom(slxref_file_no, 4, 1, key, &xref));
  EXPECT_STREQ(xref.currency, "USD");
  EXPECT_DOUBLE_EQ(xref.amount, 100.0);
  // Beside it the amount in base and, the item having no second currency,
  // in the journal's currency.
  slxrefmc_rec multi{};
  ASSERT_TRUE(fixture::read_row(company.file("sl/slxrefmc.m"), "C1      SJ0042/001     INV18     ", &multi,
                                sizeof multi));
  EXPECT_STREQ(multi.first_currency, "GBP");
  EXPECT_DOUBLE_EQ(multi.first_amount, 40.0);
  EXPECT_STREQ(multi.second_currency, "USD");
  EXPECT_DOUBLE_EQ(multi.second_amount, 100.0);
}


// A multi-currency item settled by a dollar journal keeps its outstanding
// amount in its second currency in proportion to its dollars: 40 of 100 in
// base leaves 150 of its 250 dollars, and so 120 of its 200 euros.
TEST_F(JournalBatchPost, MultiCurrencyItemsKeepTheirSecondCurrencyOutstandingInStep) {
  std::string rows = std::string(ledger_rows) + R"(table sliteme.m
table slitemmc.m
row
  base_key "C1      INV18       "
  mc_extension "Y"
  trn_currency "EUR"
  trn_amount 200.0
  trn_uamount 200.0
table slxrefmc.m
system BASECURR "GBP"
)";
  rows.insert(rows.find("table slxref.m"), R"(row
  0 "C1      INV18"
  52 "INV"
  56 100.0
  64 250.0
  72 100.0
  80 250.0
  96 "O"
  100 "USD"
)");
  fixture::RunCompany company(rows, "jrn-second-currency", {"DA0659", "DA0814"}, "<F9>\n<ENTER>\n");
  slcash_rec line = journal_row(1, {{"INV18", 40.0}});
  std::snprintf(journal_fields(line).currency, sizeof journal_fields(line).currency, "USD");
  batch_tables(company, {line});
  post("SJ0042");
  slitem_rec item{};
  slitem_xstruct extension{};
  char key[121] = "C1      INV18     ";
  FXSelect(slitem_file_no, -1);
  ASSERT_TRUE(FileReadx(slitem_file_no, 1, -1, "D", 1, key, 0, &item, &extension, 0, 0, 0));
  EXPECT_DOUBLE_EQ(item.original_amount, 60.0);
  EXPECT_DOUBLE_EQ(item.outstanding_amount, 150.0);
  EXPECT_DOUBLE_EQ(double{extension.second_value}, 200.0);
  EXPECT_DOUBLE_EQ(double{extension.second_outstanding}, 120.0);
}

TEST_F(JournalBatchPost, SettledAmountsReachTheNominalLedger) {
  std::string rows = ledger_rows;
  rows.replace(rows.find("415 \"4000\""), std::strlen("415 \"4000\""), "415 \"10-6000-20\"");
  fixture::RunCompany company(std::string(journal_nominal_ledger_fixture) + rows, "jrn-nominal", {}, "<F9>\n<ENTER>\n<ENTER>\n");
  batch_tables(company, {journal_row(1, {{"INV17", 40.0}}), journal_row(2, {})});
  post("SJ0042");
  EXPECT_EQ(journal_batch_post_posted_flag(company, 1), "Y");
  EXPECT_EQ(item("INV17").original_amount, 60.0);
  // Every posted row keeps the journal record's control account.
  EXPECT_EQ(journal_batch_post_row_control(company, 1), "10-6000-20");
  EXPECT_EQ(journal_batch_post_row_control(company, 2), "10-6000-20");
  using transaction_row = std::array<char, 403>;
  const auto transactions = fixture::rows_of<transaction_row>(company.file("nl/nltran.m"));
  EXPECT_EQ(transactions.size(), 2u) << company.capture() << fixture::system_log_text() << fixture::run_log_text();
}

// In the old period mode the batch's journals reach the nominal ledger as
// two lines: their values on "SLNLCONTRL" and, negated, on "SLNLJRNACC".
// A journal of value -40 that takes 40 off INV17 credits the control
// account with 40.
TEST_F(JournalBatchPost, InTheOldModeTheJournalValuesReachTheControlAccount) {
  setenv("INTPHASE", "4", 1);
  std::string rows = ledger_rows;
  rows.replace(rows.find("415 \"4000\""), std::strlen("415 \"4000\""), "415 \"10-6000-20\"");
  fixture::RunCompany company(std::string(journal_nominal_ledger_fixture) +
                                  "system SLNLCONTRL \"10-6000-20\"\nsystem SLNLJRNACC \"10-4000-20\"\n" + rows,
                              "jrn-old-mode", {}, "<F9>\n<ENTER>\n<ENTER>\n");
  slcash_rec line = journal_row(1, {{"INV17", 40.0}});
  journal_fields(line).amounts[journal_value_base] = -40;
  journal_fields(line).amounts[journal_value_currency] = -40;
  batch_tables(company, {line});
  post("SJ0042");
  unsetenv("INTPHASE");
  EXPECT_EQ(journal_batch_post_posted_flag(company, 1), "Y");
  std::map<std::string, double> by_account;
  using transaction_row = std::array<char, 403>;
  for (const transaction_row& row : fixture::rows_of<transaction_row>(company.file("nl/nltran.m"))) {
    double base = 0;
    std::memcpy(&base, row.data() + 189, sizeof base);
    by_account[std::string(row.data() + 2, 10)] += base;
  }
  EXPECT_DOUBLE_EQ(by_account["10-6000-20"], -40.0) << fixture::system_log_text() << fixture::run_log_text();
  EXPECT_DOUBLE_EQ(by_account["10-4000-20"], 40.0);
}

// The nominal file is written before the batch stands: one that cannot be
// written leaves every journal unposted, its items as they were, and the
// ledger without a line of it.
TEST_F(JournalBatchPost, ANominalFileThatCannotBeWrittenLeavesTheBatchUnposted) {
  setenv("INTPHASE", "4", 1);
  std::string rows = ledger_rows;
  rows.replace(rows.find("415 \"4000\""), std::strlen("415 \"4000\""), "415 \"10-6000-20\"");
  fixture::RunCompany company(std::string(journal_nominal_ledger_fixture) +
                                  "system SLNLCONTRL \"10-6000-20\"\nsystem SLNLJRNACC \"10-4000-20\"\n" + rows,
                              "jrn-file-unwritable", {}, "<F9>\n<ENTER>\n<ENTER>\n");
  batch_tables(company, {journal_row(1, {{"INV17", 40.0}})});
  const std::string file = "sln" + std::to_string(uniqueno()) + ".t";
  std::filesystem::create_symlink("/dev/full", file);
  post("SJ0042");
  unsetenv("INTPHASE");
  EXPECT_NE(journal_batch_post_posted_flag(company, 1), "Y");
  EXPECT_EQ(item("INV17").original_amount, 100.0);
  EXPECT_STRNE(syskey("SLJRNPOST", syskey_quiet, nullptr, nullptr), "YES");
  using transaction_row = std::array<char, 403>;
  EXPECT_TRUE(fixture::rows_of<transaction_row>(company.file("nl/nltran.m")).empty());
  EXPECT_NE(company.capture().find("Journal batch posting abandoned"), std::string::npos) << company.capture();
  EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the file in the way is left as it was";
}

// The journals' nominal lines are not consolidated: two journals that
// leave an amount on the journal account of a consolidating account keep
// a transaction each, under its own journal.
TEST_F(JournalBatchPost, EachJournalKeepsItsOwnLinesOnAConsolidatingAccount) {
  std::string ledger = journal_nominal_ledger_fixture;
  const std::string account = "code \"10-4000-20\"\n";
  ledger.replace(ledger.find(account), account.size(), account + "124 \"Y\"\n");
  std::string rows = ledger_rows;
  rows.replace(rows.find("415 \"4000\""), std::strlen("415 \"4000\""), "415 \"10-6000-20\"");
  fixture::RunCompany company(ledger + rows, "jrn-consolidating", {}, "<F9>\n<ENTER>\n<ENTER>\n");
  slcash_rec second = journal_row(1, {}, 30.0);
  std::snprintf(journal_fields(second).key, sizeof journal_fields(second).key, "%-6.6s%-8.8s%-10.10s/%03d", "SJ0042",
                "C1", "SJ0042/002", 1);
  batch_tables(company, {journal_row(1, {}, 50.0), second});
  post("SJ0042");
  ASSERT_EQ(journal_batch_post_posted_flag(company, 1), "Y");
  std::vector<double> on_journal_account;
  using transaction_row = std::array<char, 403>;
  for (const transaction_row& row : fixture::rows_of<transaction_row>(company.file("nl/nltran.m"))) {
    if (std::string(row.data() + 2, 10) != "10-4000-20") continue;
    double base = 0;
    std::memcpy(&base, row.data() + 189, sizeof base);
    on_journal_account.push_back(base);
  }
  EXPECT_EQ(on_journal_account, (std::vector<double>{-50.0, -30.0}))
      << fixture::system_log_text() << fixture::run_log_text();
}

// Under conversion records every nominal line is followed by its " EMU"
// line, without which the nominal ledger refuses the file: the journal's
// lines, in the base currency, carry their rate there.
TEST_F(JournalBatchPost, UnderConversionRecordsTheNominalLinesCarryTheirEmuLines) {
  std::string rows = ledger_rows;
  rows.replace(rows.find("415 \"4000\""), std::strlen("415 \"4000\""), "415 \"10-6000-20\"");
  fixture::RunCompany company(std::string(journal_nominal_ledger_fixture) + "table sliteme.m\ntable nltrane.m\n" +
                                  rows,
                              "jrn-conversion", {"DA0659"}, "<F9>\n<ENTER>\n<ENTER>\n");
  batch_tables(company, {journal_row(1, {{"INV17", 40.0}})});
  post("SJ0042");
  EXPECT_EQ(journal_batch_post_posted_flag(company, 1), "Y");
  using transaction_row = std::array<char, 403>;
  const auto transactions = fixture::rows_of<transaction_row>(company.file("nl/nltran.m"));
  EXPECT_EQ(transactions.size(), 2u) << fixture::system_log_text() << fixture::run_log_text();
}

// What a journal leaves unallocated on its own item reaches the nominal
// ledger as the item does the sales ledger: 50 on the control account and
// off the journal account; 40 taken off INV17 moves off the control
// account onto the journal account. The control account moves by what the
// customer's items moved, 10.
TEST_F(JournalBatchPost, TheUnallocatedAmountReachesTheNominalLedger) {
  std::string rows = ledger_rows;
  rows.replace(rows.find("415 \"4000\""), std::strlen("415 \"4000\""), "415 \"10-6000-20\"");
  fixture::RunCompany company(std::string(journal_nominal_ledger_fixture) + rows, "jrn-unallocated", {},
                              "<F9>\n<ENTER>\n<ENTER>\n");
  batch_tables(company, {journal_row(1, {{"INV17", 40.0}}, 50.0)});
  post("SJ0042");
  EXPECT_EQ(journal_batch_post_posted_flag(company, 1), "Y");
  std::map<std::string, double> by_account;
  using transaction_row = std::array<char, 403>;
  for (const transaction_row& row : fixture::rows_of<transaction_row>(company.file("nl/nltran.m"))) {
    double base = 0;
    std::memcpy(&base, row.data() + 189, sizeof base);
    by_account[std::string(row.data() + 2, 10)] += base;
  }
  EXPECT_DOUBLE_EQ(by_account["10-6000-20"], 10.0) << company.capture() << fixture::system_log_text();
  EXPECT_DOUBLE_EQ(by_account["10-4000-20"], -10.0);
}

// With contra method 1 a settled journal item of control code B01 takes the
// control account of B01's record (10-7000-20) instead of its own; with
// method 0 its own account stands.
TEST_F(JournalBatchPost, ContraMethodGivesASettledJournalItemItsCodesControlAccount) {
  for (const char* method : {"1", "0"}) {
    SCOPED_TRACE(method);
    std::string ledger = journal_nominal_ledger_fixture;
    const std::string contra = "SLCONTMETH \"0\"";
    ledger.replace(ledger.find(contra), contra.size(), std::string("SLCONTMETH \"") + method + "\"");
    const std::string codes = "table nlacc.m\n";
    ledger.replace(ledger.find(codes), codes.size(),
                   "row\ncode \"10-7000\"\nrow\ncode \"10-7000-20\"\ntable nlacc.m\nrow\ncode \"7000\"\n"
                   "row\ncode \"7000-20\"\n");
    ledger += "row\n  control_key \"R   B01   \"\n  control_account \"10-7000-20\"\n"
              "  journal_account \"10-4000-20\"\n  exch_diff_account \"10-9999-00\"\n";
    std::string rows = ledger_rows;
    rows.replace(rows.find("415 \"4000\""), std::strlen("415 \"4000\""), "415 \"10-6000-20\"");
    rows.insert(rows.find("table slxref.m"), "row\n  0 \"C1      JRN5\"\n  52 \"JRN\"\n  56 -40.0\n  64 -40.0\n"
                                              "  72 -40.0\n  80 -40.0\n  96 \"O\"\n  324 \"B01\"\n  415 \"10-6000-20\"\n");
    fixture::RunCompany company(ledger + rows, "jrn-contra", {}, "<F9>\n<ENTER>\n<ENTER>\n");
    batch_tables(company, {journal_row(1, {{"INV17", 10.0}, {"JRN5", -10.0}})});
    post("SJ0042");
    EXPECT_EQ(journal_batch_post_posted_flag(company, 1), "Y") << fixture::system_log_text();
    using transaction_row = std::array<char, 403>;
    int on_code_account = 0;
    for (const transaction_row& row : fixture::rows_of<transaction_row>(company.file("nl/nltran.m")))
      if (std::string(row.data(), row.size()).find("10-7000-20") != std::string::npos) ++on_code_account;
    EXPECT_EQ(on_code_account, std::string(method) == "1" ? 1 : 0) << fixture::system_log_text();
    // The row keeps the control account last made current: B01's record
    // under method 1, after the journal item of that code.
    EXPECT_EQ(journal_batch_post_row_control(company, 1), std::string(method) == "1" ? "10-7000-20" : "10-6000-20");
  }
}

namespace {

struct journal_letter_case {
  const char* name;
  char clearing_flag;    // of the letter item CP000001 (base value 50)
  bool letter_on_file;
  double taken;          // what the journal takes off it
  const char* posted;    // the journal row afterwards
  char item_status;
  char item_clearing;
  char letter_status;    // "-" when not on file
};

using journal_letter_nominal_row = std::array<char, 403>;

// The base amounts the nominal ledger took on the account.
double journal_letter_base_on(const fixture::RunCompany& company, const char* account) {
  double base = 0;
  for (const journal_letter_nominal_row& row : fixture::rows_of<journal_letter_nominal_row>(company.file("nl/nltran.m")))
    if (std::string(row.data() + 2, 16).find(account) == 0) {
      double amount = 0;
      std::memcpy(&amount, row.data() + 189, sizeof amount);
      base += amount;
    }
  return base;
}

}  // namespace

// Under cash management a journal paying off the letter item CP000001
// (control account 10-1300-20) clears it, closes its letter with the audit
// row between the item's control account and the letter account
// (10-6000-20, the "CA" of the default control record), sets "CMLETTPOST"
// and moves the item's base value onto the letter account. An item held
// for clearing just closes; a part payment leaves item and letter open; a
// letter item paid off without its letter refuses the journal.
TEST_F(JournalBatchPost, ALetterItemPaidOffClosesItsLetter) {
  const journal_letter_case cases[] = {
      {"paid off", ' ', true, 50, "Y", 'C', 'C', 'C'},
      {"held for clearing", 'H', true, 50, "Y", 'C', 'H', 'A'},
      {"part payment", ' ', true, 30, "Y", 'O', ' ', 'A'},
      {"letter missing", ' ', false, 50, "N", 'O', ' ', '-'},
  };
  for (const journal_letter_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ledger = journal_nominal_ledger_fixture;
    ledger.insert(ledger.find("row\ncode \"10-4000\"\n"), "row\ncode \"10-1300\"\nrow\ncode \"10-1300-20\"\n");
    ledger.insert(ledger.find("table nlcode.m"), "row\ncode \"1300\"\nrow\ncode \"1300-20\"\n");
    std::string rows = ledger_rows;
    char letter_item[200];
    std::snprintf(letter_item, sizeof letter_item,
                  "row\n  0 \"C1      CP000001\"\n  52 \"COP\"\n  56 50.0\n  64 50.0\n  72 50.0\n  80 50.0\n"
                  "  96 \"O\"\n  255 \"%c\"\n  415 \"10-1300-20\"\n",
                  c.clearing_flag);
    rows.insert(rows.find("table slxref.m"), letter_item);
    fixture::RunCompany company(ledger +
                                    "system CM_INSTAL \"YES\"\nsystem CMLETTPOST \"NO\"\nsystem CMFILESDD \"cm/\"\n"
                                    "table cmilett.m\ntable cmilette.m\ntable slitemc.m\ntable cmletts.m\n"
                                    "table cmlettc.m\ntable cmletaud.m\n" + rows,
                                "jrn-letter", {"DA0417"}, "<F9>\n<ENTER>\n<ENTER>\n");
    batch_tables(company, {journal_row(1, {{"CP000001", c.taken}}, -c.taken)});
    if (c.letter_on_file) {
      letters_session letters;
      letter_rec letter{};
      letter_ext extension{};
      std::snprintf(letter.letter_no, sizeof letter.letter_no, "%-10.10s", "000001");
      std::snprintf(letter.cust_invoice, sizeof letter.cust_invoice, "%-8.8s%-10.10s", "C1", "INV9");
      std::snprintf(letter.status, sizeof letter.status, "A");
      letter.amount = 50;
      ASSERT_EQ(write_letter(&letter, &extension, '1'), 1);
    }
    post("SJ0042");
    EXPECT_EQ(journal_batch_post_posted_flag(company, 1), c.posted) << fixture::system_log_text();
    const slitem_rec paid = item("CP000001");
    EXPECT_EQ(paid.open_indicator[0], c.item_status);
    EXPECT_EQ(paid.clearing_flag == '\0' ? ' ' : paid.clearing_flag, c.item_clearing);
    letter_rec letter{};
    const bool on_file = fixture::read_row(company.file("cm/cmletts.m"), "000001    ", &letter, sizeof letter);
    EXPECT_EQ(on_file ? letter.status[0] : '-', c.letter_status);
    letter_audit_rec audit{};
    const bool audited = fixture::read_row(company.file("cm/cmletaud.m"), "000001    C", &audit, sizeof audit);
    EXPECT_EQ(audited, c.letter_status == 'C');
    EXPECT_EQ(std::string(SysKeyValue("CMLETTPOST", "10")), c.letter_status == 'C' ? "YES" : "NO");
    // The letter account (also the journal record's control account, which
    // takes the journal's own item, -taken) takes the item's base value.
    const double on_letter_account = c.posted[0] == 'Y' ? -c.taken - (c.letter_status == 'C' ? 50 : 0) : 0;
    EXPECT_DOUBLE_EQ(journal_letter_base_on(company, "10-6000-20"), on_letter_account)
        << fixture::system_log_text() << fixture::run_log_text();
    if (audited) {
      EXPECT_STREQ(audit.account[0], "10-1300-20");
      EXPECT_DOUBLE_EQ(audit.amount[0], -50);
      EXPECT_STREQ(audit.account[1], "10-6000-20");
    }
    if (!c.letter_on_file) {
      EXPECT_NE(fixture::system_log_text().find("whose letter is not on file"), std::string::npos)
          << fixture::system_log_text();
    }
  }
}
