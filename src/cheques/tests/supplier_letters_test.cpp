// Bills payable of suppliers: the letters of a document by its order's
// terms or the supplier's payment terms, the payment type's maximum, tiny
// percentages and empty balances, a missing payment type, printing, the
// status texts and the order's terms deleted.
#include <gtest/gtest.h>

#include "platform/core/storage/dbi.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/output/spool.h"
#include "src/cheques/letters/payment_letter_rows.h"
#include "src/cheques/letters/suppliers/supplier_letter_generation.h"
#include "src/cheques/letters/suppliers/supplier_letter_print.h"
#include "src/cheques/letters/suppliers/supplier_letters.h"
#include "src/cheques/terms/order_terms.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/purchasing/supplier_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Type BIG splits at 30; order PO1 of supplier S1 pays half, then the
// balance; the supplier's set BILL/MONTH/01 pays a fixed 100 then the
// balance, set BILL/TINY/01 a percentage too small to count.
constexpr const char* supplier_letters_company = R"(
system CMFILESDD "cm/"
system PLFILESDD "pl/"
system CMPLLETTNO "000010"
system COMPADDR1 "Cyclor Trading"
table plsupp.m
row
supplier "S1"
name "Parts Supply Ltd"
table cmpaycat.m
row
category "BILL"
letters_flag "Y"
due_date_kind "I"
table cmpaytyp.m
row
pay_type "BIG"
acceptance "A"
maximum_amount 30.0
row
pay_type "ANY"
table cmptypex.m
table cmforbid.m
table cmpllet.m
table cmplltr.m
table cmpllete.m
table cmpltaud.m
table polttrm.m
row
supplier "S1"
order_no "PO1"
term_no "001"
terms "30"
percentage 50.0
payment_type "BIG"
row
supplier "S1"
order_no "PO1"
term_no "002"
terms "60"
balance_ind "B"
payment_type "BIG"
table cmpayt.m
row
set_key "BILLMONTH   01"
term_no "001"
terms "30"
amount 100.0
payment_type "ANY"
row
set_key "BILLMONTH   01"
term_no "002"
terms "60"
balance_ind "B"
payment_type "ANY"
row
set_key "BILLTINY    01"
term_no "001"
terms "30"
percentage 0.0000001
payment_type "ANY"
row
set_key "BILLLOST    01"
term_no "001"
terms "30"
percentage 100.0
payment_type "GONE"
)";

// Text is copied out of the record, because the next read overwrites the buffer.
struct supplier_letter_seen {
  std::string number, sequence, due, status;
  double amount;
};

// Reads the whole letter file in the order of key 1 and keeps the rows whose reference begins with
// the document. This is a prefix match: "PINV1" would also take in "PINV10", so documents used
// together in a test must not begin alike.
std::vector<supplier_letter_seen> supplier_letters_of(const char* document) {
  std::vector<supplier_letter_seen> seen;
  char key[121] = {};
  cmpllet_rec row{};
  // "F" asks for the first row and "N" for each following one; the loop ends when a read finds
  // nothing.
  for (const char* mode = "F"; FileRead(cmpllet_file, 1, mode, 1, key, 0, &row, 0); mode = "N")
    if (std::strncmp(row.reference, document, std::strlen(document)) == 0)
      seen.push_back({std::string(row.letter_number, 6), row.sequence, row.due_date, row.status, row.amount});
  return seen;
}

// BILL, MONTH and 01 together spell the set key "BILLMONTH   01", so a call without an order
// number meets the fixed 100 and the balance term. The call holds a pointer to the supplier, which
// must therefore outlive it.
supplier_letters_call supplier_letters_document(const plsupp_rec& supplier, const char* document, double amount) {
  supplier_letters_call call;
  call.supplier = &supplier;
  call.document = document;
  call.document_date = "01/03/25";
  call.amount = amount;
  call.method = "BILL";
  call.terms_class = "MONTH";
  call.sales_type = "01";
  return call;
}

// The currency stays empty here; the foreign-currency test fills it in itself.
plsupp_rec supplier_letters_supplier() {
  plsupp_rec supplier{};
  std::snprintf(supplier.supplier, sizeof supplier.supplier, "S1");
  std::snprintf(supplier.name, sizeof supplier.name, "Parts Supply Ltd");
  return supplier;
}

}  // namespace

// Follows one document through letters, counter, audit row, print list and printed text. Order PO1
// splits 100 into 50 and a balance of 50; type BIG allows 30 a letter, so each half becomes 30 and
// 20, which makes the four letters returned.
TEST(SupplierLetters, AnOrdersTermsSplitAtThePaymentTypesMaximum) {
  fixture::RunCompany run(supplier_letters_company, "supplier_letters", {"DA0417"});
  const plsupp_rec supplier = supplier_letters_supplier();
  LinkedList print_list{};
  supplier_print_list_create(&print_list);
  supplier_letters_call call = supplier_letters_document(supplier, "PINV1", 100.0);
  call.order_no = "PO1";
  call.print_list = &print_list;
  ASSERT_EQ(supplier_letter_terms(call), 4);
  const std::vector<supplier_letter_seen> letters = supplier_letters_of("PINV1");
  ASSERT_EQ(letters.size(), 4u);
  const double amounts[] = {30.0, 20.0, 30.0, 20.0};
  for (int n = 0; n < 4; ++n) {
    // The counter starts at 000010, so the first letter is 000011. The sequence runs on from 001
    // to 004 across both terms and does not restart at the second.
    EXPECT_EQ(letters[n].number, "00001" + std::to_string(n + 1));
    EXPECT_EQ(letters[n].sequence, "00" + std::to_string(n + 1));
    EXPECT_EQ(letters[n].amount, amounts[n]) << n;
    EXPECT_EQ(letters[n].status, "A") << "the payment type's acceptance";
  }
  // From 01/03/25, 30 days lead to 31/03/25 and 60 days to 30/04/25. Letters 0 and 2 are the first
  // of each term.
  EXPECT_EQ(letters[0].due, "31/03/25");
  EXPECT_EQ(letters[2].due, "30/04/25");
  // The counter holds the last number given out, not the next free one.
  EXPECT_STREQ(SysKeyValue("CMPLLETTNO", "00"), "000014");
  supplier_letter_audit_rec audit{};
  ASSERT_TRUE(fixture::read_row(run.file("cm/cmpltaud.m"), "000011    A", &audit, sizeof audit));
  EXPECT_STREQ(audit.item_key, "S1      CP000011  ");
  EXPECT_EQ(double{audit.amount}, 30.0);
  EXPECT_EQ(double{audit.negative_amount}, -30.0);
  char text[32] = {};
  int entries = 0;
  // One entry for each letter: the printing below finds its letters through this list.
  for (const char* mode = "F"; list_read(&print_list, mode, 0, text, text); mode = "N") ++entries;
  EXPECT_EQ(entries, 4);

  std::ostringstream spool_text;
  FILE* spool = nullptr;
  int number = 0;
  ASSERT_EQ(spoolopn(4, "letters", &spool, &number, ""), 0);
  EXPECT_EQ(print_supplier_letters(&print_list, spool), 4);
  spoolcl(spool, number);
  // Read only after spoolcl, since text still buffered in the stream would be missing from the
  // file.
  spool_text << std::ifstream(spool_path(number)).rdbuf();
  EXPECT_NE(spool_text.str().find("Parts Supply Ltd"), std::string::npos) << spool_text.str();
  EXPECT_NE(spool_text.str().find("000014"), std::string::npos) << spool_text.str();
  list_free(&print_list);
}

// A document of 100 in the supplier's currency (150.01 there at 1.5): each
// letter converts at the document's rate, and the last takes what is left
// of the 150.01, so the letters add up to the document.
TEST(SupplierLetters, ForeignLettersConvertAndTheLastTakesTheRest) {
  fixture::RunCompany run(std::string(supplier_letters_company) + std::string(ledger_currency) + R"(
row
  0 "     USD  "
  11 "US Dollar"
  79 2
)",
                          "supplier_letters", {"DA0417", "DA0659", "DA0766"});
  plsupp_rec supplier = supplier_letters_supplier();
  std::snprintf(supplier.currency, sizeof supplier.currency, "USD");
  supplier_letters_call call = supplier_letters_document(supplier, "PINV1", 100.0);
  call.order_no = "PO1";
  call.currency_amount = 150.01;
  call.rate = 1.5;
  ASSERT_EQ(supplier_letter_terms(call), 4);
  // The ledger amounts 30, 20, 30 and 20 at 1.5 give 45, 30, 45 and 30, together 150.00. The
  // missing 0.01 goes to the last letter, hence 30.01.
  const double expected[] = {45.0, 30.0, 45.0, 30.01};
  char key[121] = {};
  cmpllet_rec row{};
  cmpllet_xstruct extension{};
  int n = 0;
  // The comma operator repeats FXSelect before every read, while the result of FileReadx alone
  // decides whether the loop goes on.
  for (const char* mode = "F";
       FXSelect(cmpllet_file, -1),
       FileReadx(cmpllet_file, 1, -1, mode, 1, key, 0, &row, &extension, 0, 0, sizeof extension);
       mode = "N", ++n) {
    // Keeps n inside expected if more letters than planned were written.
    ASSERT_LT(n, 4);
    EXPECT_NEAR(row.currency_amount, expected[n], 1e-9) << n;
    EXPECT_EQ(double{extension.rate}, 1.5) << n;
    EXPECT_STREQ(extension.rate_operator, "*") << n;
  }
  EXPECT_EQ(n, 4);
}

TEST(SupplierLetters, TheSuppliersTermsTinyPercentagesAndAnEmptyBalance) {
  fixture::RunCompany run(supplier_letters_company, "supplier_letters", {"DA0417"});
  const plsupp_rec supplier = supplier_letters_supplier();
  // The fixed 100 takes everything: the balance term makes no letter.
  EXPECT_EQ(supplier_letter_terms(supplier_letters_document(supplier, "PINV2", 100.0)), 1);
  EXPECT_EQ(supplier_letters_of("PINV2").size(), 1u);
  supplier_letters_call tiny = supplier_letters_document(supplier, "PINV3", 100.0);
  // Leads to set "BILLTINY    01". The result is 0, terms that yield no letter, as opposed to the
  // -1 of a failure.
  tiny.terms_class = "TINY";
  EXPECT_EQ(supplier_letter_terms(tiny), 0) << "a percentage of 0.0000001 counts as none";
}

// The supplier's terms that cannot be read (their table's file damaged) are
// not a supplier without terms: no letters, and the log says why.
TEST(SupplierLetters, UnreadableSupplierTermsWriteNoLetters) {
  fixture::RunCompany run(supplier_letters_company, "supplier_letters", {"DA0417"});
  // The damage comes after the company is loaded and before the call, so the set exists but its
  // read fails.
  ASSERT_TRUE(fixture::damage_table(run.file("cm/cmpayt.m")));
  const plsupp_rec supplier = supplier_letters_supplier();
  supplier_letters_call call = supplier_letters_document(supplier, "PINV1", 100.0);
  EXPECT_EQ(supplier_letter_terms(call), -1);
  EXPECT_TRUE(supplier_letters_of("PINV1").empty());
  EXPECT_NE(fixture::system_log_text().find("PINV1"), std::string::npos) << fixture::system_log_text();
}

// The order's terms that cannot be read do not hand the document to the
// supplier's terms.
TEST(SupplierLetters, UnreadableOrderTermsAreNotTheSuppliersTerms) {
  fixture::RunCompany run(supplier_letters_company, "supplier_letters", {"DA0417"});
  // Only the order's terms are damaged. The supplier's own set stays readable and would have given
  // a letter, so an empty result shows that it was not used instead.
  ASSERT_GE(fixture::damage_rows(run.file("cm/polttrm.m")), 1);
  const plsupp_rec supplier = supplier_letters_supplier();
  supplier_letters_call call = supplier_letters_document(supplier, "PINV1", 100.0);
  call.order_no = "PO1";
  EXPECT_EQ(supplier_letter_terms(call), -1);
  EXPECT_TRUE(supplier_letters_of("PINV1").empty());
}

// Set BILL/LOST/01 names type GONE, which has no row in cmpaytyp.m. The same call runs twice,
// first outside a transaction, where the message appears at once, then inside one.
TEST(SupplierLetters, AMissingPaymentTypeWritesNoLetter) {
  fixture::RunCompany run(supplier_letters_company, "supplier_letters", {"DA0417"}, "<ENTER>\n<ENTER>\n");
  const plsupp_rec supplier = supplier_letters_supplier();
  supplier_letters_call call = supplier_letters_document(supplier, "PINV4", 100.0);
  call.terms_class = "LOST";
  EXPECT_EQ(supplier_letter_terms(call), -1);
  EXPECT_NE(run.capture().find("Payment type GONE is not on file"), std::string::npos) << run.capture();
  EXPECT_TRUE(supplier_letters_of("PINV4").empty());

  // Met inside the caller's document, the message waits for its end: the
  // document's rows are not held while it stands.
  ASSERT_GE(dbi_beginx(), 0);
  // Searching from this length on keeps the identical message of the first call from satisfying
  // the checks below.
  const std::size_t told = run.capture().size();
  EXPECT_EQ(supplier_letter_terms(call), -1);
  EXPECT_EQ(run.capture().find("Payment type GONE is not on file", told), std::string::npos) << run.capture();
  // Ending the transaction lets the waiting message out, so the next check finds it.
  dbi_abortx();
  EXPECT_NE(run.capture().find("Payment type GONE is not on file", told), std::string::npos) << run.capture();
}

TEST(SupplierLetters, ANegativeLetterPrintsItsAbsoluteAmount) {
  fixture::RunCompany run(std::string(supplier_letters_company) + R"(
system CBFILESDD "cb/"
system CBBANK01 "BANK-1"
table cbbank.m
row
account_no "BANK-1"
account_name "Main bank"
)",
                          "supplier_letters", {"DA0417"});
  // The letter is written straight to the file, without terms. Its bank code 01 leads through
  // CBBANK01 to account BANK-1 and so to the name "Main bank" expected in print.
  cmpllet_rec row{};
  cmpllet_xstruct extension{};
  std::snprintf(extension.presenting_bank, sizeof extension.presenting_bank, "01");
  std::snprintf(row.letter_number, sizeof row.letter_number, "000099");
  // The supplier code filled to 8 and the document filled to 10 make 18 characters, copied without
  // the terminating NUL.
  std::memcpy(row.supplier, "S1      PINV5     ", 18);
  row.amount = -25.5;
  FXSelect(cmpllet_file, -1);
  ASSERT_TRUE(FileWritex(cmpllet_file, 2, -1, &row, &extension, 0, 0, sizeof extension));
  LinkedList print_list{};
  supplier_print_list_create(&print_list);
  // An entry is the supplier code filled to 8, followed by the letter number.
  list_write(&print_list, "S1      000099");
  list_write(&print_list, "S9      000098");  // no such letter: passed over, and the log says so
  FILE* spool = nullptr;
  int number = 0;
  ASSERT_EQ(spoolopn(4, "letters", &spool, &number, ""), 0);
  // Only letters really printed are counted, so two entries give 1.
  EXPECT_EQ(print_supplier_letters(&print_list, spool), 1);
  spoolcl(spool, number);
  std::ostringstream text;
  text << std::ifstream(spool_path(number)).rdbuf();
  EXPECT_NE(text.str().find("25.50"), std::string::npos) << text.str();
  // "25.50" is also found within "-25.50", so only this second search proves that the sign is
  // gone.
  EXPECT_EQ(text.str().find("-25.50"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Main bank"), std::string::npos) << "the presenting bank";
  EXPECT_NE(fixture::system_log_text().find("Supplier letter 000098 not printed"), std::string::npos)
      << fixture::system_log_text();
  list_free(&print_list);
}

TEST(SupplierLetters, StatusTextsAndTheOrdersTermsDeleted) {
  fixture::RunCompany run(supplier_letters_company, "supplier_letters");
  cmpllet_rec letter{};
  const std::pair<char, const char*> cases[] = {{'A', "Accepted"}, {'C', "Closed"}, {'U', "Not accepted"},
                                                {'X', "Not yet posted"}};
  for (const auto& [status, text] : cases) {
    // Only the first character changes; the rest of the record stays zero from its initialisation.
    letter.status[0] = status;
    EXPECT_EQ(supplier_letter_status_text(letter), text) << status;
  }
  // Here and for the deletion below -1 means success, unlike supplier_letter_terms, where it
  // reports a failure.
  EXPECT_EQ(set_supplier_letter_post_flag("YES"), -1);
  EXPECT_STREQ(SysKeyValue("CMPLLTPOST", "00"), "YES");
  EXPECT_EQ(delete_supplier_terms("S1      PO1       "), -1);
  term_item term{};
  // PO1 had terms 001 and 002; finding no term at all shows that both went.
  EXPECT_FALSE(next_supplier_term("PO", "S1      PO1       ", true, &term));
}

// The function answers through the shared current_rate, so the checks on it must follow directly
// after the call they belong to. An empty code stands for the ledger's own currency, GBP at rate 1
// with 2 decimals.
TEST(SupplierLetters, TheCurrencyOfALetterForThePurchaseLedger) {
  fixture::RunCompany run(std::string(supplier_letters_company) + std::string(ledger_currency) +
                              "system PLYEAR \"25\"\nsystem PLPERIOD \"01\"\nsystem PLCURRTYPE \"01\"\ntable cerate.m\n",
                          "supplier_letters");
  EXPECT_EQ(supplier_letter_currency(""), -1);
  EXPECT_EQ(current_rate.rate, 1.0);
  EXPECT_STREQ(current_rate.currency_code, "GBP");
  EXPECT_EQ(current_rate.decimals, 2);
  // 0 reports that no rate was found, against -1 for success above.
  EXPECT_EQ(supplier_letter_currency("XYZ"), 0) << "a currency without a rate";
}
