// Letter instalments of posted documents: the rows a document's terms give
// (credit notes, balance terms, the order's own terms), a missing payment
// type, and journal allocation over the outstanding amounts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/cheques/letters/ledgers/letter_instalments.h"
#include "src/cheques/letters/letter_terms.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/salesledger/journals/journal_batch_post.h"
#include "src/salesledger/journals/journal_rows.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Terms set BILL/MONTH/01: a fixed 50 at 30 days, then the balance at 60.
// Category BILL has due dates by days only.
constexpr const char* letter_instalments_company = R"(
system CMFILESDD "cm/"
table cmpaycat.m
row
category "BILL"
letters_flag "Y"
due_date_kind "I"
table cmpaytyp.m
row
pay_type "LETR"
table cmptypex.m
table cmforbid.m
table cmpayt.m
row
set_key "BILLMONTH   01"
term_no "001"
terms "30"
amount 50.0
payment_type "LETR"
row
set_key "BILLMONTH   01"
term_no "002"
terms "60"
balance_ind "B"
payment_type "LETR"
row
set_key "BILLLOST    01"
term_no "001"
terms "30"
percentage 100.0
payment_type "GONE"
table oplttrm.m
table oplttrc.m
table cmilett.m
table cmilette.m
)";

// The common starting document, which other tests copy and change. Method, class and sales type
// together form the key of the terms set: BILL, MONTH padded to eight and 01 give "BILLMONTH
// 01". Changing terms_class alone therefore selects another set, or none.
instalment_document credit_note() {
  instalment_document document;
  document.account = "C1";
  document.document = "CN0001";
  document.document_date = "01/03/25";
  document.total = -120.0;
  document.method = "BILL";
  document.terms_class = "MONTH";
  document.sales_type = "01";
  return document;
}

// The parts of an instalment that the tests compare. Amount is what was first due and outstanding
// what is left of it, so a journal changes only the second.
struct instalment_seen {
  std::string instalment;
  double amount;
  double outstanding;
  std::string due_date;
  double currency_amount;
};

// Lists a document's instalments in the sales ledger, in key order. The argument must be a full 18
// characters, account padded to eight and document to ten, because the comparison reads the
// document from the ninth character on.
std::vector<instalment_seen> instalments_of(const char* account_document) {
  std::vector<instalment_seen> seen;
  char key[121];
  // The three blanks in place of the instalment number sort before "01 ", so the first read lands
  // on the document's first instalment.
  std::snprintf(key, sizeof key, "R%-18.18s   ", account_document);
  instalment_rec row{};
  // The first pass reads at or after the key and later ones step to the next row. Each read also
  // moves the key, which is why the account is compared there and the document in the row. The
  // loop ends at the first row of another document.
  for (bool first = true; (first ? read_instalment_from(key, &row) : read_instalment("N", key, 0, &row)) &&
                          std::strncmp(key + 1, account_document, 8) == 0 &&
                          std::strncmp(row.document, account_document + 8, 10) == 0;
       first = false) {
    seen.push_back({row.instalment, row.amount, row.outstanding, row.due_date, row.currency_amount});
  }
  return seen;
}

}  // namespace

TEST(LetterInstalments, CreditNoteTakesTheFixedTermAndTheBalanceNegative) {
  fixture::RunCompany run(letter_instalments_company, "letter_instalments", {"DA0417"});
  EXPECT_EQ(document_has_instalments("C1      CN0001    ", 'R'), 0);
  // The fixed 50 takes the sign of the document: -50 from a total of -120 leaves -70 for the
  // balance. From 01/03/25 the due dates are 31/03/25 after 30 days and 30/04/25 after 60.
  ASSERT_EQ(document_instalments(credit_note()), 1);
  const std::vector<instalment_seen> rows = instalments_of("C1      CN0001    ");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].instalment, "01 ");
  EXPECT_EQ(rows[0].amount, -50.0);
  EXPECT_EQ(rows[0].outstanding, -50.0);
  EXPECT_EQ(rows[0].due_date, "31/03/25");
  EXPECT_EQ(rows[1].instalment, "02 ");
  EXPECT_EQ(rows[1].amount, -70.0);
  EXPECT_EQ(rows[1].due_date, "30/04/25");
  // Found is reported as -1, not 1. The ledger letter is part of the search, so the same document
  // under 'P' gives 0.
  EXPECT_EQ(document_has_instalments("C1      CN0001    ", 'R'), -1);
  EXPECT_EQ(document_has_instalments("C1      CN0001    ", 'P'), 0);
  EXPECT_EQ(document_has_instalments("C1      CN0002    ", 'R'), 0);
}

// The payment terms' fixed 50 is in the document's currency (two to the
// base unit): the instalment holds 25 of the base currency, the balance the
// rest, and the currency amounts follow.
TEST(LetterInstalments, AForeignDocumentsFixedTermIsTakenBackToTheBaseCurrency) {
  fixture::RunCompany run(std::string(letter_instalments_company) + std::string(ledger_currency) + R"(
row
  0 "     USD  "
  11 "US Dollar"
  79 2
)",
                          "letter_instalments", {"DA0417", "DA0659", "DA0766"});
  // The credit note is turned into an invoice. Only the total, the currency fields and the number
  // change, so it still uses the set with the fixed 50 and the balance.
  instalment_document document = credit_note();
  document.document = "INV002";
  document.total = 120.0;
  document.currency = "USD";
  document.currency_total = 240.0;
  document.rate = 2.0;
  // With "*" the base amount times the rate gives the currency amount: 120 x 2 = 240. The fixed 50
  // is divided back to 25, which leaves 120 - 25 = 95 in the base currency and 240 - 50 = 190 in
  // the document's.
  document.rate_operator = "*";
  ASSERT_EQ(document_instalments(document), 1);
  const std::vector<instalment_seen> rows = instalments_of("C1      INV002    ");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].amount, 25.0);
  EXPECT_EQ(rows[0].currency_amount, 50.0);
  EXPECT_EQ(rows[1].amount, 95.0);
  EXPECT_EQ(rows[1].currency_amount, 190.0) << "the last takes what is left of the currency total";
}

TEST(LetterInstalments, AnOrdersOwnTermsComeBeforeThePaymentTerms) {
  fixture::RunCompany run(letter_instalments_company, "letter_instalments", {"DA0417"});
  {
    // The braces end the session before the instalments are made, so the term is written and the
    // session gone when document_instalments looks for it.
    letter_terms_session table;
    letter_term_rec row{};
    letter_term_ext extension{};
    letter_term_key(row.key, "ORD1", "001");
    std::snprintf(row.terms, sizeof row.terms, "10");
    row.percentage = 100.0;
    std::snprintf(extension.payment_type, sizeof extension.payment_type, "LETR");
    ASSERT_EQ(write_letter_term(&row, &extension, '1'), 1);
  }
  instalment_document document = credit_note();
  document.document = "INV001";
  document.total = 99.99;
  // The method and class still point to the set with two terms. A single row due after 10 days, on
  // 11/03/25, shows that the order's own term was used instead.
  document.order_terms = "ORD1";
  ASSERT_EQ(document_instalments(document), 1);
  const std::vector<instalment_seen> rows = instalments_of("C1      INV001    ");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].amount, 99.99) << "the last percentage term takes what is left";
  EXPECT_EQ(rows[0].due_date, "11/03/25");
}

TEST(LetterInstalments, AMissingPaymentTypeWritesNothing) {
  // Two presses of Enter are supplied because the message appears twice, once outside a
  // transaction and once after one has ended.
  fixture::RunCompany run(letter_instalments_company, "letter_instalments", {"DA0417"}, "<ENTER>\n<ENTER>\n");
  instalment_document document = credit_note();
  document.terms_class = "LOST";
  EXPECT_EQ(document_instalments(document), -1);
  EXPECT_NE(run.capture().find("Payment type GONE is not on file"), std::string::npos) << run.capture();
  EXPECT_TRUE(instalments_of("C1      CN0001    ").empty());
  // Met inside the posting's transaction, the message waits for its end.
  ASSERT_GE(dbi_beginx(), 0);
  // The first message is already in the captured text, so the later searches start from this
  // position.
  const std::size_t told = run.capture().size();
  EXPECT_EQ(document_instalments(document), -1);
  EXPECT_EQ(run.capture().find("Payment type GONE is not on file", told), std::string::npos) << run.capture();
  dbi_abortx();
  EXPECT_NE(run.capture().find("Payment type GONE is not on file", told), std::string::npos) << run.capture();
  document.terms_class = "NONE";
  // The three outcomes must stay distinct: 1 when instalments were written, 0 when there are no
  // terms, and -1 when terms exist but could not be used.
  EXPECT_EQ(document_instalments(document), 0) << "a set without terms gives no instalments";
}

// Terms that cannot be read (their table's file damaged) are not a set
// without terms: the document gets no instalments and the log says why.
TEST(LetterInstalments, UnreadableTermsAreNoSetWithoutTerms) {
  fixture::RunCompany run(letter_instalments_company, "letter_instalments", {"DA0417"});
  ASSERT_TRUE(fixture::damage_table(run.file("cm/cmpayt.m")));
  // The result is -1 and not the 0 of a set without terms, so the caller can tell the two apart.
  EXPECT_EQ(document_instalments(credit_note()), -1);
  EXPECT_NE(fixture::system_log_text().find("CN0001"), std::string::npos) << fixture::system_log_text();
  EXPECT_TRUE(instalments_of("C1      CN0001    ").empty());
}

// Writes one sales ledger instalment of customer C1. The amount is 20 whatever outstanding is
// passed, so tests should rely on the outstanding alone unless they pass 20 as well.
void letter_instalments_row(const char* document, const char* instalment, double outstanding) {
  instalment_rec row{};
  row.ledger[0] = 'R';
  // Account and document are padded with blanks to their full width, since the lookups compare
  // them at fixed lengths.
  std::snprintf(row.account, sizeof row.account, "%-8.8s", "C1");
  std::snprintf(row.document, sizeof row.document, "%-10.10s", document);
  std::snprintf(row.instalment, sizeof row.instalment, "%s", instalment);
  std::snprintf(row.payment_type, sizeof row.payment_type, "LETR");
  row.amount = 20.0;
  row.outstanding = outstanding;
  ASSERT_EQ(write_instalment(&row), 1);
}

TEST(LetterInstalments, JournalsReduceTheOutstandingInInstalmentOrder) {
  fixture::RunCompany run(letter_instalments_company, "letter_instalments", {"DA0417"});
  // The second instalment is written before the first, so the order in which the journal takes
  // them can only come from the key and not from the order of writing.
  letter_instalments_row("INV003", "02", 20.0);
  letter_instalments_row("INV003", "01", 20.0);
  letter_instalments_row("INV004", "01", 20.0);
  // The journal's 30 clears the first instalment of 20 and takes 10 from the second. The result -1
  // means the whole amount found a place.
  EXPECT_EQ(allocate_journal_to_instalments("C1      INV003    ", 30.0, 2, "RJ", 30.0, ""), -1);
  std::vector<instalment_seen> rows = instalments_of("C1      INV003    ");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].outstanding, 0.0);
  EXPECT_EQ(rows[1].outstanding, 10.0);
  EXPECT_EQ(rows[1].amount, 20.0);
  // Only 10 is still outstanding, so 5 of the 15 find no instalment. The result is 0, yet the 10
  // has been taken all the same.
  EXPECT_EQ(allocate_journal_to_instalments("C1      INV003    ", 15.0, 2, "RJ", 15.0, ""), 0)
      << "the instalments run out before the amount";
  rows = instalments_of("C1      INV003    ");
  EXPECT_EQ(rows[1].outstanding, 0.0);
  EXPECT_EQ(instalments_of("C1      INV004    ")[0].outstanding, 20.0) << "another document's instalments stay";
  EXPECT_EQ(allocate_journal_to_instalments("C1      INV004    ", 5.0, 2, "PJ", 5.0, ""), 0) << "another ledger";
  EXPECT_EQ(instalments_of("C1      INV004    ")[0].outstanding, 20.0);
}

// An instalment another user holds, met inside the posting's transaction at
// a terminal, is waited for a bounded while asking nothing; the journal is
// then not taken, and the operator is told once the transaction is over.
TEST(LetterInstalments, AHeldInstalmentInsideATransactionIsToldOnceItIsOver) {
  fixture::RunCompany run(letter_instalments_company, "letter_instalments_held", {"DA0417"}, "<ENTER>\n");
  letter_instalments_row("INV003", "01", 20.0);
  // The run is made to count as attended, the case in which a held row could bring up a question
  // on the screen. The setting is global, so it is put back at the end of the test.
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  // The starting value is neither 0 nor -1, so a result of 0 must come from the call.
  int allocated = 1;
  std::string inside;
  // The key is the ledger letter, the account in eight characters, the document in ten and the
  // instalment in three. It has to match the row written above, or another row or none would be
  // held.
  fixture::while_row_held_elsewhere(run.file("cm/cmilett.m"), "RC1      INV003    01 ", [&] {
    ASSERT_EQ(dbi_beginx(), 0);
    allocated = allocate_journal_to_instalments("C1      INV003    ", 10.0, 2, "RJ", 10.0, "");
    // The screen is copied before the transaction ends. The message must be missing from this copy
    // and present in the text captured afterwards.
    inside = run.capture();
    dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_EQ(allocated, 0);
  EXPECT_EQ(inside.find("in use by another user"), std::string::npos) << inside;
  EXPECT_NE(run.capture().find("in use by another user"), std::string::npos) << run.capture();
  EXPECT_EQ(instalments_of("C1      INV003    ")[0].outstanding, 20.0);
}

// Instalments that cannot be read (their table's file damaged) have not
// taken the journal: the system log says so, rather than the journal
// passing as if the document had none left.
TEST(LetterInstalments, UnreadableInstalmentsAreToldNotPassedOver) {
  fixture::RunCompany run(letter_instalments_company, "letter_instalments", {"DA0417"});
  ASSERT_TRUE(fixture::damage_table(run.file("cm/cmilett.m")));
  // The result 0 is also what a journal gets when the instalments run out, so only the log entry
  // shows that they could not be read.
  EXPECT_EQ(allocate_journal_to_instalments("C1      INV003    ", 30.0, 2, "RJ", 30.0, ""), 0);
  EXPECT_NE(fixture::system_log_text().find("C1      INV003"), std::string::npos) << fixture::system_log_text();
}

namespace {

// C1's invoice INV17 of 100 outstanding, paid by two instalments of 50.
constexpr const char* letter_instalments_ledger = R"(
system SLJRNPOST "NO"
system CM_INSTAL "YES"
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
table slitemc.m
table slxref.m
)";

// Batch SJ0042 whose one journal row takes the amount off INV17.
void letter_instalments_journal(const fixture::RunCompany& company, double amount) {
  slcash_rec row{};
  // The fields are a reference into the row itself, so filling them in fills the record that is
  // written below.
  sl_journal_common& fields = journal_fields(row);
  std::snprintf(fields.key, sizeof fields.key, "%-6.6s%-8.8s%-10.10s/%03d", "SJ0042", "C1", "SJ0042/001", 1);
  std::snprintf(fields.date, sizeof fields.date, "10/03/25");
  std::snprintf(fields.posted, sizeof fields.posted, "N");
  // The reference and its amount share index 1, which ties the amount to INV17.
  std::snprintf(fields.references[1], sizeof fields.references[1], "INV17");
  fields.reference_amounts[1] = amount;
  const std::string journal_path = company.file("sl/sljrn.m");
  // The company text has neither the journal table nor the invoice extension table, so both are
  // created here. The extension table stays empty.
  ASSERT_GE(dbi_create(journal_path.c_str(), 0, sizeof(slcash_rec), 1, 1, 0, 30), 0);
  const std::string extension_path = company.file("sl/slinvx.m");
  ASSERT_GE(dbi_create(extension_path.c_str(), 0, 64, 1, 1, 0, 19), 0);
  const int journal = dbi_open(journal_path.c_str(), 2, 0, 0);
  ASSERT_GE(slcash_AWrite(journal, &row, nullptr, 0), 0);
  dbi_close(journal, 0);
}

}  // namespace

TEST(LetterInstalments, AJournalPostingReducesTheItemsInstalments) {
  // The clock is set before the company is made, so the whole run works on 12/03/25, two days
  // after the journal's date. It is released at the end so that later tests see the real time.
  setenv("CYCLOR_NOW", "2025-03-12 09:00:00", 1);
  // The company text is joined with the ledger's customer and item, because the posting works on
  // the item as well as on its instalments.
  fixture::RunCompany run(std::string(letter_instalments_company) + letter_instalments_ledger, "letter_instalments",
                          {"DA0417"}, "<F9>\n<ENTER>\n");
  letter_instalments_row("INV17", "01", 50.0);
  letter_instalments_row("INV17", "02", 50.0);
  // The 60 clears the first instalment of 50 and takes 10 from the second, leaving 40.
  letter_instalments_journal(run, 60.0);
  setapp("sl", "journal_entry", 10);
  sl_journal_batch_post("SJ0042");
  const std::vector<instalment_seen> rows = instalments_of("C1      INV17     ");
  ASSERT_EQ(rows.size(), 2u) << fixture::system_log_text();
  EXPECT_EQ(rows[0].outstanding, 0.0);
  EXPECT_EQ(rows[1].outstanding, 40.0);
  unsetenv("CYCLOR_NOW");
}

// A supplier's document with a purchase order takes the order's letter
// terms: 50% and the balance, as instalments of the purchase ledger.
TEST(LetterInstalments, PurchaseDocumentTakesItsOrdersLetterTerms) {
  fixture::RunCompany run(std::string(letter_instalments_company) + R"(
table polttrm.m
row
supplier "S1"
order_no "PO1"
term_no "001"
terms "30"
percentage 50.0
payment_type "LETR"
row
supplier "S1"
order_no "PO1"
term_no "002"
terms "60"
balance_ind "B"
payment_type "LETR"
)",
                          "letter_instalments", {"DA0417"});
  instalment_document document;
  document.account = "S1";
  document.document = "PINV01";
  document.document_date = "01/03/25";
  document.total = 90.0;
  // No method or class is set, so the terms can only come from the purchase order.
  document.order_terms = "PO1";
  // Half of 90 is 45, and the balance takes the other 45. The rows must be found under 'P' and not
  // under 'R'.
  ASSERT_EQ(document_instalments_pl(document), 1);
  EXPECT_EQ(document_has_instalments("S1      PINV01    ", 'P'), -1);
  EXPECT_EQ(document_has_instalments("S1      PINV01    ", 'R'), 0);
  double amounts[2] = {};
  for (int n = 0; n < 2; ++n) {
    char key[121];
    // instalments_of builds keys for the sales ledger only, so the purchase rows are read one by
    // one with their full key. The number is built as "01 " and "02 ", with the trailing blank of
    // the three-character field.
    std::snprintf(key, sizeof key, "P%-8.8s%-10.10s0%d ", "S1", "PINV01", n + 1);
    instalment_rec row{};
    ASSERT_TRUE(read_instalment("D", key, 0, &row)) << key;
    amounts[n] = row.amount;
  }
  EXPECT_DOUBLE_EQ(amounts[0], 45.0);
  EXPECT_DOUBLE_EQ(amounts[1], 45.0);
}
