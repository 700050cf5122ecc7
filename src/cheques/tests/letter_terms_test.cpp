// The letter terms of documents and the payment tables they are made from:
// walking, copying and deleting one document's terms, default terms from a
// terms set, and whether an account's payment method makes letters.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/details/order_payment_details.h"
#include "src/cheques/details/paydet_block.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cheques/terms/terms_owner.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "tools/payment_terms_fixture.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Pairs the document number with order_terms_owner, so every default-terms call in these tests
// works on order terms and differs in its number alone.
terms_document order_document(const char* key) { return terms_document{order_terms_owner, key}; }

// Documents D1 (three terms) and D2 (one), methods LC (letters, two
// instalments) and CA (no letters), and the terms set LC/MONTH/01 of two
// instalments.
constexpr const char* letter_terms_company = R"(
table oplttrm.m
row
key1 "D1        001"
terms "30"
percentage 50.0
row
key1 "D1        002"
terms "60"
percentage 25.0
row
key1 "D1        003"
terms "90"
percentage 25.0
row
key1 "D2        001"
terms "0"
percentage 100.0
table slpaym.m
row
method "LC"
description "Letter of credit"
letters_flag "Y"
instalments 2
row
method "CA"
description "Cash"
letters_flag "N"
table slpayt.m
row
set_key "LCMONTH   01"
term_no "001"
terms "30"
percentage 40.0
description "Two months"
row
set_key "LCMONTH   01"
term_no "002"
terms "60"
percentage 60.0
row
set_key "LCWEEK    01"
term_no "001"
terms "7"
percentage 100.0
table slcust.m
row
customer "C1"
)";

// Walks a document's terms and gives each as "number:terms:percentage", for example "001:30:50".
// The percentage is cut to a whole number, and amounts, status and the other fields are left out,
// so two equal lists do not prove equal rows. It opens a session of its own, also when a caller
// already holds one.
std::vector<std::string> terms_of(const char* document) {
  letter_terms_session table;
  std::vector<std::string> found;
  term_item item{};
  // item.term_no is both where the search starts and where the found number lands, so each read
  // goes on from the term before it. The zeroed item makes the first search start ahead of "001".
  while (order_term_read('N', document, item.term_no, lockflag::none, &item))
    found.push_back(std::string(item.term_no) + ":" + item.terms + ":" + std::to_string(int(item.percentage)));
  return found;
}

}  // namespace

// D2's row follows D1's last one in key order, so the walk of D1 has to stop at the change of
// document. D0 sorts before every stored row, so a walk that did not compare the document would
// return D1's terms for it.
TEST(LetterTerms, NextTermWalksOneDocumentOnly) {
  fixture::RunCompany run(letter_terms_company, "letter_terms");
  EXPECT_EQ(terms_of("D1"), (std::vector<std::string>{"001:30:50", "002:60:25", "003:90:25"}));
  EXPECT_EQ(terms_of("D2"), (std::vector<std::string>{"001:0:100"}));
  EXPECT_TRUE(terms_of("D0").empty());
}

TEST(LetterTerms, NextAfterTheLastRowRepositionsAndKeepsEndOfFile) {
  fixture::RunCompany run(letter_terms_company, "letter_terms");
  letter_terms_session table;
  letter_term_rec row{};
  letter_term_ext extension{};
  // Stands on D2's single term, which is also the table's last row, so the step after it meets the
  // end of the table and not another document's row.
  letter_term_key(row.key, "D2", "001");
  EXPECT_EQ(next_letter_term("D2", lockflag::none, &row, &extension), 0);
  // The 0 above says just that no term was found; the code adds that the table ended there, which
  // tells this apart from a read that failed.
  EXPECT_EQ(*Geterrcode(), dbstatus::end_of_file);
}

TEST(LetterTerms, CopyWritesEveryTermUnderTheNewNumber) {
  fixture::RunCompany run(letter_terms_company, "letter_terms");
  // Success is -1 here, while delete_letter_terms answers 0 for success, so the two results cannot
  // be checked the same way.
  EXPECT_EQ(letter_terms_copy("D1", "B1"), -1);
  EXPECT_EQ(terms_of("B1"), terms_of("D1"));
  // A document without terms copies nothing and still succeeds.
  EXPECT_EQ(letter_terms_copy("D0", "B0"), -1);
  // Together with the -1 above this shows that success does not mean that rows were written.
  EXPECT_TRUE(terms_of("B0").empty());
}

TEST(LetterTerms, DeleteRemovesOnlyTheDocumentsTerms) {
  fixture::RunCompany run(letter_terms_company, "letter_terms");
  EXPECT_EQ(delete_letter_terms("D1"), 0);
  EXPECT_TRUE(terms_of("D1").empty());
  EXPECT_EQ(terms_of("D2").size(), 1u);
  // A second delete finds no rows and still answers 0, so callers may delete without first asking
  // whether the document has terms.
  EXPECT_EQ(delete_letter_terms("D1"), 0);
}

// Both writes answer 1, so the result does not tell a skipped write from a stored one. The change
// is therefore proved by reading the row back.
TEST(LetterTerms, RewriteOfAnEqualRowWritesNothingAndAChangedRowIsStored) {
  fixture::RunCompany run(letter_terms_company, "letter_terms");
  letter_terms_session table;
  letter_term_rec row{};
  letter_term_ext extension{};
  // The key is the document number padded to ten characters, followed by the three-digit term
  // number.
  ASSERT_EQ(read_letter_term("D2        001", lockflag::none, &row, &extension), 1);
  EXPECT_EQ(write_letter_term(&row, &extension, '2'), 1);
  row.percentage = 75.0;
  EXPECT_EQ(write_letter_term(&row, &extension, '2'), 1);
  // The percentage went from 100 to 75 while number and terms stayed, so the row was changed in
  // place and no second term was added.
  EXPECT_EQ(terms_of("D2"), (std::vector<std::string>{"001:0:75"}));
}

// Method, class and sales type make up the set's key: "LC", "MONTH" padded to eight and "01" give
// "LCMONTH   01". D1 starts with three terms and the set has two, so term 003 must go as well;
// overwriting by number would leave it behind. The block takes its description from the set's
// first term.
TEST(LetterTerms, DefaultTermsReplaceTheDocumentsTermsByTheSet) {
  fixture::RunCompany run(letter_terms_company, "letter_terms");
  paydet_block block{};
  std::strcpy(block.method, "LC");
  std::strcpy(block.terms_class, "MONTH");
  std::strcpy(block.sales_type, "01");
  write_default_terms(order_document("D1"), &block, "", "", true);
  EXPECT_EQ(terms_of("D1"), (std::vector<std::string>{"001:30:40", "002:60:60"}));
  EXPECT_STREQ(block.description, "Two months");
  // A set that does not exist leaves the document without terms.
  std::strcpy(block.terms_class, "YEAR");
  // The key is now "LCYEAR    01", which has no rows. The two terms written above are removed all
  // the same, so an empty set clears the document and does not keep its old terms.
  write_default_terms(order_document("D1"), &block, "", "", false);
  EXPECT_TRUE(terms_of("D1").empty());
}

// A terms-set table that cannot be read (its file damaged) is no set
// without rows: the document keeps the instalments it has.
TEST(LetterTerms, DefaultTermsOfAnUnreadableSetTableChangeNothing) {
  fixture::RunCompany run(letter_terms_company, "letter_terms");
  const std::vector<std::string> before = terms_of("D1");
  // Without this check the comparison at the end could pass on two empty lists.
  ASSERT_EQ(before.size(), 3u);
  char path[512];
  evalpath(path, SysKeyValue("SLFILESDD", "10"), "slpayt.m");
  ASSERT_TRUE(fixture::damage_table(path));
  paydet_block block{};
  std::strcpy(block.method, "LC");
  std::strcpy(block.terms_class, "MONTH");
  std::strcpy(block.sales_type, "01");
  // The false result is what separates this case from a set without rows: there the old terms are
  // deleted, here they must survive, so the set has to be read before anything is removed.
  EXPECT_FALSE(write_default_terms(order_document("D1"), &block, "", "", true));
  EXPECT_EQ(terms_of("D1"), before);
}

// With DA0417 the defaults come from cmpayt.m, whose keys start with a four-character method:
// "BILL", "MONTH" padded to eight and "01". Its terms can carry a fixed amount, a balance mark, a
// payment type and a status, which terms_of does not show, so the terms are read one by one.
TEST(LetterTerms, CategoryDefaultsBringAmountsBalanceAndPaymentTypes) {
  fixture::RunCompany run("system CMFILESDD \"cm/\"\ntable oplttrm.m\ntable oplttrc.m\ntable cmpayt.m\n"
                          "row\nset_key \"BILLMONTH   01\"\nterm_no \"001\"\nterms \"30\"\namount 250.0\n"
                          "description \"Monthly bills\"\npayment_type \"LETR\"\nstatus \"A\"\n"
                          "row\nset_key \"BILLMONTH   01\"\nterm_no \"002\"\nterms \"60\"\nbalance_ind \"B\"\n"
                          "payment_type \"LETR\"\nstatus \"U\"\n"
                          "row\nset_key \"BILLWEEK    01\"\nterm_no \"001\"\nterms \"7\"\npercentage 100.0\n",
                          "letter_terms", {"DA0417"});
  paydet_block block{};
  std::strcpy(block.method, "BILL");
  std::strcpy(block.terms_class, "MONTH");
  std::strcpy(block.sales_type, "01");
  write_default_terms(order_document("D1"), &block, "", "", true);
  EXPECT_STREQ(block.description, "Monthly bills");
  letter_terms_session table;
  term_item first{}, second{}, none{};
  // 'D' asks for exactly this term, where the 'N' in terms_of moves on to the following one.
  ASSERT_TRUE(order_term_read('D', "D1", "001", lockflag::none, &first));
  EXPECT_STREQ(first.terms, "30");
  EXPECT_EQ(first.amount, 250.0);
  EXPECT_STREQ(first.payment_type, "LETR");
  EXPECT_STREQ(first.status, "A");
  ASSERT_TRUE(order_term_read('D', "D1", "002", lockflag::none, &second));
  EXPECT_STREQ(second.balance_ind, "B");
  EXPECT_STREQ(second.status, "U");
  // The BILLWEEK row comes straight after the wanted set in cmpayt.m; a third term here would mean
  // that the reading ran on into it.
  EXPECT_FALSE(order_term_read('D', "D1", "003", lockflag::none, &none));
}

TEST(LetterTerms, DefaultOrderTermsComeFromTheHeadersPaymentFields) {
  fixture::RunCompany run(letter_terms_company, "letter_terms");
  ophead_rec header{};
  ophead_xstruct extension{};
  char* row = reinterpret_cast<char*>(&header);
  // The fields are filled by their place in the row: the method at 591, the class at 594 and the
  // sales type at 603. "LC" and its terminator fill the three bytes up to the class. The sales
  // type is copied as two bytes without a terminator.
  std::strcpy(row + 591, "LC");
  std::strcpy(row + 594, "MONTH");
  std::memcpy(row + 603, "01", 2);
  default_order_terms(header, "D2", extension);
  // D2 had one term of 100 percent; the set's two terms have taken its place, found through the
  // header's fields alone.
  EXPECT_EQ(terms_of("D2"), (std::vector<std::string>{"001:30:40", "002:60:60"}));
}

// The header starts with CA/WEEK/02 and the customer has LC/MONTH/01, so each value read back
// shows which side it came from. The last argument decides whether method and class are replaced;
// the minimum amount and the payment days come from the customer even when it is false.
TEST(LetterTerms, LoadOrderTermsTakesTheCustomersDefaults) {
  fixture::RunCompany run(letter_terms_company, "letter_terms");
  ophead_rec header{};
  ophead_xstruct extension{};
  char* row = reinterpret_cast<char*>(&header);
  std::strcpy(row + 591, "CA");
  std::strcpy(row + 594, "WEEK");
  std::memcpy(row + 603, "02", 2);
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  char* from = reinterpret_cast<char*>(&customer);
  std::strcpy(from + 746, "LC");
  std::strcpy(from + 749, "MONTH");
  std::memcpy(from + 758, "01", 2);
  const double minimum = 75.0;
  // Byte 761 is not a multiple of eight, so the double is copied bytewise and not stored through a
  // pointer, which would need an aligned address.
  std::memcpy(from + 761, &minimum, sizeof minimum);
  std::strcpy(from + 725, "10");
  EXPECT_EQ(load_order_terms(&header, customer, &extension, customer_ext, false), -1);
  paydet_block block{};
  // The results are read through the payment block, which pads its texts with blanks: "WEEK" comes
  // back eight characters wide and the payment day "10" three wide.
  header_to_paydet(&block, header, extension, true);
  EXPECT_STREQ(block.method, "CA");  // kept without the method flag
  EXPECT_STREQ(block.terms_class, "WEEK    ");
  EXPECT_DOUBLE_EQ(block.minimum_amount, 75.0);
  EXPECT_STREQ(block.payment_days[0], "10 ");
  // This call works on the header the first one left, so the method and class seen below replace
  // values that were already set.
  EXPECT_EQ(load_order_terms(&header, customer, &extension, customer_ext, true), -1);
  header_to_paydet(&block, header, extension, true);
  EXPECT_STREQ(block.method, "LC");
  EXPECT_STREQ(block.terms_class, "MONTH   ");
}

// The customer's defaults bring the description of their set's first term:
// with the cash-management tables that of the category's set in cmpayt.m.
TEST(LetterTerms, CustomerDefaultsTakeTheDescriptionOfTheirSet) {
  // Both cases use the same customer fields; the feature alone decides whether the method comes
  // from the customer row or from the payment category in its extension.
  struct {
    const char* name;
    std::string company;
    std::vector<std::string> features;
    const char* method;
    const char* expected;
  } cases[] = {
      {"payment-method", letter_terms_company, {}, "LC", "Two months"},
      {"category", std::string("system CMFILESDD \"cm/\"\n") + fixture::bill_payment_terms, {"DA0417"}, "BILL",
       "Monthly bills"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany run(c.company, "letter_terms", c.features);
    slcust_rec customer{};
    slcust_xstruct customer_ext{};
    char* from = reinterpret_cast<char*>(&customer);
    // In the category case the row still says "LC" while the extension says "BILL", so finding
    // "BILL" in the block proves that the row's method was passed over.
    std::strcpy(from + 746, "LC");
    std::strcpy(customer_ext.payment_category, c.method);
    std::strcpy(from + 749, "MONTH");
    std::memcpy(from + 758, "01", 2);
    paydet_block block{};
    paydet_from_customer(&block, customer, customer_ext, true);
    EXPECT_STREQ(block.method, c.method);
    // Compares just the leading part, so blanks that pad the description do not matter.
    EXPECT_EQ(std::string(block.description).substr(0, std::strlen(c.expected)), c.expected);
  }
}

// An order whose header table cannot be read is not taken for a new one:
// the window is not shown and the header keeps its payment details.
TEST(LetterTerms, OrderPaymentDetailsOfAnUnreadableHeaderTableChangeNothing) {
  fixture::RunCompany run(letter_terms_company, "letter_terms", {}, "<ENTER>\n");
  char path[512];
  evalpath(path, SysKeyValue("OPFILESDD", "10"), "ophead.m");
  // The test company has no ophead.m, so its directory may not exist yet and has to be made before
  // a table can be created in it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // A table does stand at the path afterwards, so what is tested is a header table that fails to
  // read and not one that is missing.
  ASSERT_GE(dbi_create(path, 0, 20, -1, 1, 0, 10, 0, 0), 0);
  ophead_rec header{};
  ophead_xstruct extension{};
  std::strcpy(header.pay_terms, "MONTH");
  const ophead_rec before = header;
  const slcust_rec customer{};
  const slcust_xstruct customer_ext{};
  EXPECT_FALSE(order_payment_details("ORD1", &header, customer, &extension, customer_ext));
  // The whole header is compared byte for byte, so a change to any field is noticed and not just
  // one to pay_terms.
  EXPECT_EQ(std::memcmp(&header, &before, sizeof header), 0);
  EXPECT_NE(run.capture().find("The rows could not be read: ophead.m"), std::string::npos) << run.capture();
}

// A method that is not on file means no letters, quietly; a method table
// that cannot be read also answers no letters but goes to the system log.
TEST(PaymentCategories, AnUnreadableMethodTableIsLogged) {
  fixture::RunCompany run(letter_terms_company, "letter_terms");
  const std::string unread = "The rows could not be read: slpaym.m";
  char code[5] = "ZZ";
  EXPECT_EQ(account_pay_type_letters(code, "C1", "AR"), 0);
  // This has to be checked before the table is replaced below, because the later failure writes
  // this very text to the same log.
  EXPECT_EQ(fixture::system_log_text().find(unread), std::string::npos);
  char path[512];
  evalpath(path, SysKeyValue("SLFILESDD", "10"), "slpaym.m");
  ASSERT_GE(dbi_create(path, 0, 20, -1, 1, 0, 2, 0, 0), 0);
  std::strcpy(code, "LC");
  // With a readable table LC answers -1, so this 0 comes from the failed read. The result is the
  // same as for the unknown ZZ, and the log is the one place where the two differ.
  EXPECT_EQ(account_pay_type_letters(code, "C1", "AR"), 0);
  EXPECT_NE(fixture::system_log_text().find(unread), std::string::npos) << fixture::system_log_text();
}

// Letters are answered as -1 for yes and 0 for no; a method without the flag and a method that is
// not on file give the same 0.
TEST(PaymentCategories, LettersFollowTheMethodsFlag) {
  fixture::RunCompany run(letter_terms_company, "letter_terms");
  struct Case {
    const char* code;
    int letters;
  };
  for (const Case& c : {Case{"LC", -1}, Case{"CA", 0}, Case{"ZZ", 0}}) {
    char code[5];
    std::strcpy(code, c.code);
    EXPECT_EQ(account_pay_type_letters(code, "C1", "AR"), c.letters) << c.code;
  }
  // The direct reads of the method table stand between paycat_handle(1, 0) and paycat_handle(2,
  // 0); account_pay_type_letters above is called without that pair.
  paycat_handle(1, 0);
  paymeth_rec method{};
  ASSERT_EQ(read_paycat("LC", lockflag::none, &method), 1);
  EXPECT_EQ(int{method.instalments}, 2);
  EXPECT_STREQ(method.description, "Letter of credit");
  paycat_handle(2, 0);
}

TEST(PaymentCategories, CashManagementTablesAreTakenAtOpenWithTheFeature) {
  // The company has no slpaym.m, so the -1 below can come from cmpaycat.m alone.
  fixture::RunCompany run("system CMFILESDD \"cm/\"\ntable cmpaycat.m\nrow\ncategory \"BILL\"\n"
                          "description \"Bills of exchange\"\nletters_flag \"Y\"\ninstalments 3\n",
                          "letter_terms", {"DA0417"});
  // Five bytes are just enough for a four-character category and its terminator.
  char code[5] = "BILL";
  EXPECT_EQ(account_pay_type_letters(code, "C1", "AR"), -1);
  paycat_handle(1, 0);
  paycat_rec category{};
  ASSERT_EQ(read_paycat_short("BILL", lockflag::none, &category), 1);
  EXPECT_EQ(int{category.instalments}, 3);
  EXPECT_STREQ(category.description, "Bills of exchange");
  paycat_handle(2, 0);
}

TEST(LetterTerms, WithTheCashManagementTablesTheExtensionTravelsWithTheRow) {
  fixture::RunCompany run("table oplttrm.m\ntable oplttrc.m\n", "letter_terms", {"DA0417"});
  {
    // The inner block ends this session before the copy starts, so the copy does not depend on a
    // table the test holds open.
    letter_terms_session table;
    term_item item{};
    std::strcpy(item.term_no, "001");
    std::strcpy(item.terms, "30");
    item.percentage = 0;
    item.amount = 125.5;
    std::strcpy(item.balance_ind, "B");
    std::strcpy(item.payment_type, "LETR");
    std::strcpy(item.status, "A");
    ASSERT_TRUE(order_term_write("D1", item));
  }
  // Amount, balance mark, payment type and status are the fields a copy of the base row alone
  // would lose, so these are compared below and not the percentage.
  ASSERT_EQ(letter_terms_copy("D1", "D9"), -1);
  letter_terms_session table;
  term_item copied{};
  ASSERT_TRUE(order_term_read('D', "D9", "001", lockflag::none, &copied));
  EXPECT_EQ(copied.amount, 125.5);
  EXPECT_STREQ(copied.balance_ind, "B");
  EXPECT_STREQ(copied.payment_type, "LETR");
  EXPECT_STREQ(copied.status, "A");
  EXPECT_EQ(delete_letter_terms("D1"), 0);
  EXPECT_FALSE(order_term_read('D', "D1", "001", lockflag::none, &copied));
}

namespace {

// Customer C1 pays in US dollars at a rate of 2 (operator "*": a dollar
// makes two pounds) on the sales ledger's type 01; C2 in yen, which has no
// rate. Set BILL/MONTH/01 has a fixed amount of 250.
std::string converted_company() {
  // The text starts with a row and not with a table line, so it continues the table that
  // ledger_currency ends with; nothing may be put between the two. Rows with numbers for names are
  // filled by byte position, such as the customer's currency at 234. Yen has a currency row with a
  // rate of 0, so C2 fails for want of a rate and not for an unknown currency.
  return std::string(ledger_currency) + R"(row
  0 "GBP25USD01"
  11 "US Dollar"
  43 "*"
  79 2
row
  0 "GBP25JPY01"
  11 "Yen"
  43 "*"
  79 0
table cerate.m
row
  0 "GBP25USD01"
  21 2.0
system CMFILESDD "cm/"
table slcust.m
row
  0 "C1"
  234 "USD"
row
  0 "C2"
  234 "JPY"
table oplttrm.m
row
key1 "D1        001"
terms "5"
percentage 100.0
table oplttrc.m
table cmpayt.m
row
set_key "BILLMONTH   01"
term_no "001"
terms "30"
amount 250.0
payment_type "LETR"
status "A"
row
set_key "BILLMONTH   01"
term_no "002"
terms "60"
balance_ind "B"
payment_type "LETR"
status "A"
)";
}

// The read's result is not checked: a missing term comes back as the zeroed item, with empty texts
// and an amount of 0, so a caller's comparison fails on the values.
term_item first_term_of(const char* document) {
  letter_terms_session table;
  term_item item{};
  order_term_read('D', document, "001", lockflag::none, &item);
  return item;
}

}  // namespace

TEST(LetterTerms, DefaultAmountsComeBackToTheBaseCurrencyAtTheDocumentsRate) {
  fixture::RunCompany run(converted_company(), "letter_terms", {"DA0417", "DA0659", "DA0766"});
  ophead_rec header{};
  ophead_xstruct extension{};
  std::strcpy(extension.payment_category, "BILL");
  std::strcpy(header.pay_terms, "MONTH");
  std::memcpy(header.pay_terms_seq, "01", 2);
  std::strcpy(header.customer, "C1");
  std::strcpy(header.effective_date, "10/01/25");
  ASSERT_TRUE(default_order_terms(header, "D1", extension));
  // The set's 250.00 is in the customer's dollars; at rate 2 with operator "*" it is stored as 250
  // * 2 = 500 in the base currency.
  EXPECT_EQ(first_term_of("D1").amount, 500.0);
  // Without a currency the amounts stay as the set has them.
  paydet_block block{};
  std::strcpy(block.method, "BILL");
  std::strcpy(block.terms_class, "MONTH");
  std::strcpy(block.sales_type, "01");
  // The same set is written to D2 straight from a block, which names no customer and so gives no
  // currency to convert from.
  ASSERT_TRUE(write_default_terms(order_document("D2"), &block, "", "10/01/25", false));
  EXPECT_EQ(first_term_of("D2").amount, 250.0);
}

TEST(LetterTerms, DefaultAmountsOfAnUnreadableCustomerChangeNothing) {
  fixture::RunCompany run(converted_company(), "letter_terms", {"DA0417", "DA0659", "DA0766"}, "<ENTER>\n");
  char path[512];
  evalpath(path, SysKeyValue("SLFILESDD", "10"), "slcust.m");
  ASSERT_GE(dbi_create(path, 0, 20, -1, 1, 0, 8, 0, 0), 0);
  ophead_rec header{};
  ophead_xstruct extension{};
  std::strcpy(extension.payment_category, "BILL");
  std::strcpy(header.pay_terms, "MONTH");
  std::memcpy(header.pay_terms_seq, "01", 2);
  std::strcpy(header.customer, "C1");
  std::strcpy(header.effective_date, "10/01/25");
  // Inside the caller's document the message waits for its end.
  ASSERT_GE(dbi_beginx(), 0);
  // The set itself can be read here. The customer's row is needed for the currency, so its failure
  // must stop the work before D1's stored term is deleted.
  EXPECT_FALSE(default_order_terms(header, "D1", extension));
  // The output is taken before the transaction ends and again after it. The message must be
  // missing from the first and present in the second, so no window waits for a key while the
  // transaction is open.
  const std::string inside = run.capture();
  dbi_abortx();
  EXPECT_EQ(inside.find("The rows could not be read: slcust.m"), std::string::npos) << inside;
  EXPECT_NE(run.capture().find("The rows could not be read: slcust.m"), std::string::npos) << run.capture();
  EXPECT_STREQ(first_term_of("D1").terms, "5");  // the stored instalment kept
}

TEST(LetterTerms, DefaultAmountsWithoutARateChangeNothing) {
  fixture::RunCompany run(converted_company(), "letter_terms", {"DA0417", "DA0659", "DA0766"}, "<ENTER>\n");
  ophead_rec header{};
  ophead_xstruct extension{};
  std::strcpy(extension.payment_category, "BILL");
  std::strcpy(header.pay_terms, "MONTH");
  std::memcpy(header.pay_terms_seq, "01", 2);
  // C2 is on file and so is its currency, so the refusal comes from the missing rate; writing the
  // 250 unconverted would store yen as pounds.
  std::strcpy(header.customer, "C2");
  std::strcpy(header.effective_date, "10/01/25");
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_FALSE(default_order_terms(header, "D1", extension));
  // As with the unreadable customer, the output is kept from before the abort to show that the
  // message was held back until the transaction was over.
  const std::string inside = run.capture();
  dbi_abortx();
  EXPECT_EQ(inside.find("No exchange rate"), std::string::npos) << inside;
  EXPECT_NE(run.capture().find("No exchange rate"), std::string::npos) << run.capture();
  EXPECT_STREQ(first_term_of("D1").terms, "5");  // the stored instalment kept
}
