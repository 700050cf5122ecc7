// The ledger items of an invoice's letters: item type, status from the
// acceptance, credit-signed payment types, the last letter's converted
// amount, the audit row and cross references, and an invoice without
// letters.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/cheques/letters/ledgers/letter_items.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/letter_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/salesledger/tables/slxref_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Method LC accepts its letters; type CRED is credit-signed and accepted,
// its accepted letters post to 4500 by the matrix.
constexpr const char* letter_items_company = R"(
system CMFILESDD "cm/"
system LEGALPAPER "NONE"
table sllett.m
table cmletts.m
table cmlettc.m
table cmlette.m
table slpaym.m
row
method "LC"
letters_flag "Y"
acceptance "A"
row
method "LU"
letters_flag "Y"
table cmpaytyp.m
row
pay_type "CRED"
acceptance "A"
sign "C"
row
pay_type "DEBT"
table cmptypex.m
table cmmatrix.m
row
pay_type "CRED"
status "A"
first_account "4500"
table slitem.m
table slitemc.m
table sliteme.m
table slitemg.m
table slxref.m
table slxrefr.m
table cmletaud.m
table slletaud.m
)";

// Writes one letter of customer C1 straight to the letter tables, for the item postings to read
// afterwards. A payment type decides two things: it goes into the extension, and it sets the
// status to "A" at once. Without one the status stays blank, so the method's acceptance still has
// to decide it. The invoice defaults to INV0001, the one letter_items_call posts.
void letter_items_letter(const char* number, const char* letter_class, double amount, const char* pay_type = "",
                         const char* invoice = "INV0001") {
  letters_session table;
  letter_rec row{};
  letter_ext extension{};
  // Numbers are padded to ten characters because read_letter and the row fixtures look them up as
  // padded text, for example "000001    ".
  std::snprintf(row.letter_no, sizeof row.letter_no, "%-10.10s", number);
  // The customer takes eight characters and the invoice ten, which together make the 18 characters
  // by which a letter belongs to its invoice.
  std::snprintf(row.cust_invoice, sizeof row.cust_invoice, "%-8.8s%-10.10s", "C1", invoice);
  std::snprintf(row.document, sizeof row.document, "ORD1");
  std::snprintf(row.invoice_date, sizeof row.invoice_date, "01/03/25");
  std::snprintf(row.due_date, sizeof row.due_date, "31/03/25");
  // The field has no room for a terminator, so the characters are copied raw; snprintf would end
  // the class with a null and lose its second character.
  std::memcpy(row.letter_class, letter_class, sizeof row.letter_class);  // two characters, then the status
  std::snprintf(row.status, sizeof row.status, "%s", *pay_type ? "A" : " ");
  std::snprintf(row.header_code, sizeof row.header_code, "H01");
  std::snprintf(row.posting_date, sizeof row.posting_date, "01/03/25");
  std::snprintf(row.period, sizeof row.period, "03");
  std::snprintf(row.year, sizeof row.year, "2025");
  std::snprintf(extension.pay_type, sizeof extension.pay_type, "%s", pay_type);
  row.amount = amount;
  // An ASSERT that fails here leaves only this helper; the calling test runs on and then fails on
  // the item it misses.
  ASSERT_EQ(write_letter(&row, &extension, '1'), 1);
}

// The call keeps pointers to the caller's item and extension, so both must outlive it. Header,
// currency and decimals keep their defaults, and tests that need them set them on the returned
// call.
invoice_letters_call letter_items_call(slitem_rec* item, slitem_xstruct* item_ext) {
  invoice_letters_call call;
  call.customer = "C1";
  call.invoice_no = "INV0001";
  call.item = item;
  call.item_ext = item_ext;
  call.control_account = "1100";
  // The group number is written into the caller's item as a side effect. Whether a letter's item
  // or audit row shows G000000042 tells whether it was posted with this invoice.
  std::snprintf(item->group_number, sizeof item->group_number, "G000000042");
  return call;
}

// Reads the item as it stands in the company's table. The key is the customer in eight characters,
// then the letter's class and the first eight characters of its number: "C1      " and "LC000001
// ".
bool letter_items_item(const fixture::RunCompany& run, const char* key, slitem_rec* item) {
  return fixture::read_row(run.file("sl/slitem.m"), key, item, sizeof *item);
}

}  // namespace

// Runs the two entry points on one company: create_letter_items for the items by themselves, then
// post_invoice_letters for items posted with their invoice. The letters start with a blank status,
// so the A and U found later were put there by the run.
TEST(LetterItems, AnItemForEveryLetterWithItsAcceptance) {
  fixture::RunCompany run(letter_items_company, "letter_items");
  // The amount has a third decimal on purpose: 100.004 has to reach the item as 100.0 in both the
  // base value and the outstanding amount.
  letter_items_letter("000001", "LC", 100.004);
  letter_items_letter("000002", "LU", 50.0);
  slitem_rec invoice{};
  slitem_xstruct invoice_ext{};
  EXPECT_EQ(create_letter_items(letter_items_call(&invoice, &invoice_ext)), 0);
  slitem_rec item{};
  ASSERT_TRUE(letter_items_item(run, "C1      LC000001  ", &item));
  EXPECT_STREQ(item.item_type, "COP");
  EXPECT_STREQ(item.item_reference, "INV0001");
  EXPECT_STREQ(item.due_date, "31/03/25");
  EXPECT_EQ(item.base_value, 100.0);
  EXPECT_EQ(item.outstanding_amount, 100.0);
  EXPECT_STREQ(item.open_indicator, "O");
  EXPECT_STREQ(item.group_number, "UNDEFGROUP") << "a posting group of their own (none posts groups here)";
  EXPECT_STREQ(item.text_324, "H01");
  EXPECT_STREQ(item.posting_date, "01/03/25");
  EXPECT_STREQ(item.period, "03");
  EXPECT_STREQ(item.year, "2025") << "the letter's posting period";
  EXPECT_EQ(item.clearing_flag, 'A');
  ASSERT_TRUE(letter_items_item(run, "C1      LU000002  ", &item));
  // Method LU asks for letters but names no acceptance, so its letter counts as unaccepted, where
  // LC's "A" gave an accepted one.
  EXPECT_EQ(item.clearing_flag, 'U');
  letters_session table;
  letter_rec letter{};
  // The letters themselves are read back because the run must store the acceptance on the letter
  // as well as on its item.
  letter_ext extension{};
  ASSERT_EQ(read_letter("000001    ", 1, 0, &letter, &extension), 1);
  EXPECT_EQ(letter.status[0], 'A');
  ASSERT_EQ(read_letter("000002    ", 1, 0, &letter, &extension), 1);
  EXPECT_EQ(letter.status[0], 'U');

  // A second run over the same letters must report 1, not write the items twice.
  EXPECT_EQ(create_letter_items(letter_items_call(&invoice, &invoice_ext)), 1) << "the items exist already";
  // With LEGALPAPER at INVOICE the next letter's item is typed INV, where NONE gave COP above.
  // SysKeyPut answers -1 when it succeeds.
  ASSERT_EQ(SysKeyPut("LEGALPAPER", "INVOICE"), -1);
  invoice_letters_call other = letter_items_call(&invoice, &invoice_ext);
  letter_items_letter("000003", "LC", 10.0, "", "INV0002");
  other.invoice_no = "INV0002";
  EXPECT_EQ(post_invoice_letters(other), 0);
  ASSERT_TRUE(letter_items_item(run, "C1      LC000003  ", &item));
  EXPECT_STREQ(item.item_type, "INV");
  EXPECT_STREQ(item.group_number, "G000000042") << "posted with its invoice: the invoice's period block is kept";
  // No letter was written for INV0404, and 3 is the answer for an invoice without letters,
  // distinct from the 2 of a failed read.
  other.invoice_no = "INV0404";
  EXPECT_EQ(post_invoice_letters(other), 3);
}

// Letters that cannot be read (their table's file damaged) are not an
// invoice without letters: the posting is told the write failed, so the
// invoice keeps its item rather than losing it.
TEST(LetterItems, LettersThatCannotBeReadAreNoInvoiceWithoutLetters) {
  fixture::RunCompany run(letter_items_company, "letter_items");
  // No letter has been written at this point, so only the damage separates this case from an empty
  // invoice: the answer has to be 2 and not 3.
  ASSERT_TRUE(fixture::damage_table(run.file("sl/sllett.m")));
  slitem_rec invoice{};
  slitem_xstruct invoice_ext{};
  EXPECT_EQ(post_invoice_letters(letter_items_call(&invoice, &invoice_ext)), 2);
  EXPECT_NE(fixture::system_log_text().find("INV0001"), std::string::npos) << fixture::system_log_text();
}

// A payment method, payment type or posting matrix that cannot be read
// decides nothing: the letter is not taken for unaccepted nor posted to the
// control account, the posting fails and the system log says which table.
TEST(LetterItems, TablesThatCannotBeReadFailThePosting) {
  // Each row damages one table that the posting consults: the payment method without DA0417, the
  // payment type and the matrix with it. The last column is the text the log must hold, which for
  // the matrix is the payment type looked up and not the file name.
  const struct {
    const char* feature;
    const char* letter_class;
    const char* pay_type;
    const char* damaged;
    const char* logged;
  } cases[] = {{"", "LC", "", "sl/slpaym.m", "slpaym.m"},
               {"DA0417", "CP", "DEBT", "cm/cmpaytyp.m", "cmpaytyp.m"},
               {"DA0417", "CP", "CRED", "cm/cmmatrix.m", "CRED"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damaged);
    std::vector<std::string> features;
    // An empty feature means none is switched on, so it must not be pushed as a feature with an
    // empty name.
    if (c.feature[0]) features.push_back(c.feature);
    fixture::RunCompany run(letter_items_company, "letter_items_unread", features);
    letter_items_letter("000001", c.letter_class, 80.0, c.pay_type);
    // The damage comes after the letter is written, so the letter stays readable and the failure
    // can only come from the deciding table.
    ASSERT_TRUE(fixture::damage_table(run.file(c.damaged)));
    slitem_rec invoice{};
    slitem_xstruct invoice_ext{};
    EXPECT_EQ(post_invoice_letters(letter_items_call(&invoice, &invoice_ext)), 2);
    EXPECT_NE(fixture::system_log_text().find(c.logged), std::string::npos) << fixture::system_log_text();
    slitem_rec item{};
    // No item may be left behind by the failed posting; for the second row the key is "C1
    // CP000001  ".
    EXPECT_FALSE(letter_items_item(run, (std::string("C1      ") + c.letter_class + "000001  ").c_str(), &item));
  }
}

// A company without the posting matrix has no rows in it: the letters post
// to the status's default account.
TEST(LetterItems, WithoutAPostingMatrixTheDefaultAccountIsTaken) {
  fixture::RunCompany run(letter_items_company, "letter_items_no_matrix", {"DA0417"});
  letter_items_letter("000001", "CP", 80.0, "CRED");
  // The table is removed here, not damaged. A missing matrix posts with 0, while the unreadable
  // one in the test before gives 2, and the two must stay apart.
  ASSERT_TRUE(fixture::remove_table(run.file("cm/cmmatrix.m")));
  slitem_rec invoice{};
  slitem_xstruct invoice_ext{};
  EXPECT_EQ(post_invoice_letters(letter_items_call(&invoice, &invoice_ext)), 0) << fixture::system_log_text();
  slitem_rec item{};
  EXPECT_TRUE(letter_items_item(run, "C1      CP000001  ", &item));
}

// A letter another user holds a moment is waited for: its item is written
// once it is free, not the posting refused.
TEST(LetterItems, ALetterHeldAMomentIsWaitedFor) {
  fixture::RunCompany run(letter_items_company, "letter_items_held");
  letter_items_letter("000001", "LC", 100.0);
  letter_items_letter("000002", "LC", 50.0);
  // The wait has to outlast the time the row is held below, or the posting would give up before
  // the letter is free.
  setenv("CYCLOR_LOCKWAIT", "5", 1);
  slitem_rec invoice{};
  slitem_xstruct invoice_ext{};
  // The second of two letters is held, so the posting succeeds only if it waits at that one and
  // still writes both items.
  fixture::while_row_held_for(run.file("sl/sllett.m"), "000002    ", 300, [&] {
    EXPECT_EQ(post_invoice_letters(letter_items_call(&invoice, &invoice_ext)), 0);
  });
  // The environment belongs to the whole process, so the setting is taken out again before later
  // tests run.
  unsetenv("CYCLOR_LOCKWAIT");
  slitem_rec item{};
  EXPECT_TRUE(letter_items_item(run, "C1      LC000001  ", &item));
  EXPECT_TRUE(letter_items_item(run, "C1      LC000002  ", &item));
}

// Follows one accepted credit letter of 80 through the three places it is written. The item
// carries it negative, the audit row splits it into -80 on control account 1100 and +80 on matrix
// account 4500, which cancel out, and the cross references carry it positive.
TEST(LetterItems, CashTablesSignAuditAndCrossReferences) {
  fixture::RunCompany run(letter_items_company, "letter_items", {"DA0417"});
  letter_items_letter("000001", "CP", 80.0, "CRED");
  slitem_rec invoice{};
  slitem_xstruct invoice_ext{};
  EXPECT_EQ(post_invoice_letters(letter_items_call(&invoice, &invoice_ext)), 0);
  slitem_rec item{};
  ASSERT_TRUE(letter_items_item(run, "C1      CP000001  ", &item));
  EXPECT_EQ(double{item.base_value}, -80.0);
  EXPECT_EQ(double{item.amount}, -80.0);
  // Nothing stays open on this item, unlike the LC letter without DA0417 in the first test, whose
  // whole amount was outstanding.
  EXPECT_EQ(double{item.original_amount}, 0.0);
  EXPECT_EQ(double{item.outstanding_amount}, 0.0);
  EXPECT_STREQ(item.control_account, "4500") << "the matrix account of the letter's type and status";
  letter_audit_rec audit{};
  // The audit key is the ten-character letter number followed by the status, so each status a
  // letter reaches can have a row of its own.
  ASSERT_TRUE(fixture::read_row(run.file("cm/cmletaud.m"), "000001    A", &audit, sizeof audit));
  EXPECT_STREQ(audit.account[0], "1100");
  EXPECT_EQ(double{audit.amount[0]}, -80.0);
  EXPECT_STREQ(audit.account[1], "4500");
  EXPECT_EQ(double{audit.amount[1]}, 80.0);
  EXPECT_STREQ(audit.period_code, "G000000042");
  slxref_rec xref{};
  // The references come as a pair: the invoice's row names the letter as the settled item, and the
  // letter's row names the invoice. Either one can be found from the other.
  ASSERT_TRUE(fixture::read_row(run.file("sl/slxref.m"), "C1      INV0001   ", &xref, sizeof xref));
  EXPECT_STREQ(xref.settled_item, "CP000001  ");
  EXPECT_STREQ(xref.item_type, "COP");
  ASSERT_TRUE(fixture::read_row(run.file("sl/slxref.m"), "C1      CP000001  ", &xref, sizeof xref));
  EXPECT_STREQ(xref.settled_item, "INV0001   ");
  // The date is the letter's due date, not its invoice date of 01/03/25.
  EXPECT_STREQ(xref.date, "31/03/25");
  EXPECT_EQ(double{xref.amount}, 80.0);
}

// The letters of an invoice in a currency without decimals convert to the
// base through both rates of the invoice's item, and are rounded to the
// local decimals; the last takes what is left of the invoice's base amount.
TEST(LetterItems, TheLastLetterTakesWhatIsLeftOfTheInvoiceInBase) {
  fixture::RunCompany run(std::string(letter_items_company) + "system LOCALDEC \"2\"\nsystem BASECURR \"GBP\"\n", "letter_items",
                          {"DA0417", "DA0659", "DA0766"});
  letter_items_letter("000001", "CP", 10001.0, "DEBT");
  letter_items_letter("000002", "CP", 5000.0, "DEBT");
  slitem_rec invoice{};
  slitem_xstruct invoice_ext{};
  // This is deliberately a penny more than the letters convert to. The first gives 10001 / 147.06
  // * 2 = 136.0125, so 136.01; the second alone would give 5000 / 147.06 * 2 = 67.9995, so 68.00.
  // Only taking the remainder, 204.02 - 136.01, yields the 68.01 checked at the end.
  invoice.base_value = 204.02;
  std::snprintf(invoice.posting_date, sizeof invoice.posting_date, "01/03/25");
  invoice_ext.exchange_rates[0] = 147.06;  // to the cross currency ...
  std::snprintf(invoice_ext.rate_operators[0], sizeof invoice_ext.rate_operators[0], "/");
  invoice_ext.exchange_rates[1] = 2.0;  // ... and on to the base
  std::snprintf(invoice_ext.rate_operators[1], sizeof invoice_ext.rate_operators[1], "*");
  invoice_letters_call call = letter_items_call(&invoice, &invoice_ext);
  call.currency = "JPY";
  call.decimals = 0;
  // The conversion in use is a global. It is cleared and marked with a rate of 3.0, so that a
  // posting which leaves its own rates behind shows up.
  current_conversion = currency_conversion{};
  current_conversion.exchange_rate1 = 3.0;  // the caller's
  EXPECT_EQ(post_invoice_letters(call), 0);
  EXPECT_EQ(current_conversion.exchange_rate1, 3.0) << "the caller's conversion stands again";
  // Reads the item together with its extension, which letter_items_item does not return; the rates
  // are kept there. The key is copied to a buffer because the read takes a writable one.
  const auto item_of = [](const char* text, slitem_rec* item, slitem_xstruct* extension) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", text);
    FXSelect(slitem_file_no, -1);
    return FileReadx(slitem_file_no, 2, -1, "D", 1, key, 0, item, extension, 0, 0, sizeof *extension) != 0;
  };
  slitem_rec item{};
  slitem_xstruct extension{};
  ASSERT_TRUE(item_of("C1      CP000001  ", &item, &extension));
  EXPECT_DOUBLE_EQ(item.base_value, 136.01) << "10001 / 147.06 * 2, in the local decimals";
  EXPECT_DOUBLE_EQ(item.original_amount, 136.01);
  // The item's own amount stays in yen; only the base value and original amount are converted.
  EXPECT_EQ(item.amount, 10001.0);
  EXPECT_EQ(double{extension.exchange_rates[0]}, 147.06);
  EXPECT_STREQ(extension.rate_operators[0], "/");
  EXPECT_EQ(double{extension.exchange_rates[1]}, 2.0);
  EXPECT_STREQ(extension.rate_operators[1], "*");
  ASSERT_TRUE(item_of("C1      CP000002  ", &item, &extension));
  EXPECT_DOUBLE_EQ(item.base_value, 68.01) << "the invoice's 204.02 less the first letter's 136.01";
  EXPECT_EQ(item.amount, 5000.0);
}

// With the currency switches a letter in the base currency converts at one.
TEST(LetterItems, ABaseCurrencyLetterCarriesRateOne) {
  fixture::RunCompany run(letter_items_company, "letter_items", {"DA0417", "DA0659", "DA0766"});
  letter_items_letter("000001", "CP", 100.0, "DEBT");
  slitem_rec invoice{};
  slitem_xstruct invoice_ext{};
  // A single letter is also the last one and takes what is left of the invoice, so the base value
  // has to match the letter's 100.
  invoice.base_value = 100.0;
  EXPECT_EQ(post_invoice_letters(letter_items_call(&invoice, &invoice_ext)), 0);
  char key[121] = "C1      CP000001  ";
  slitem_rec item{};
  slitem_xstruct extension{};
  FXSelect(slitem_file_no, -1);
  ASSERT_TRUE(FileReadx(slitem_file_no, 2, -1, "D", 1, key, 0, &item, &extension, 0, 0, sizeof extension));
  EXPECT_EQ(double{extension.exchange_rates[0]}, 1.0);
  EXPECT_STREQ(extension.rate_operators[0], "*");
}

// Under DA0370 each letter's item posted with its invoice carries the
// invoice item's tax register, kind and protocol number.
TEST(LetterItems, LetterItemsCarryTheInvoicesTaxRegister) {
  fixture::RunCompany run(letter_items_company, "letter_items", {"DA0370"});
  letter_items_letter("000001", "LC", 40.0);
  slitem_rec invoice{};
  slitem_xstruct invoice_ext{};
  // The register, kind and protocol number are set only on the invoice's extension, so finding
  // them on the letter's item proves they were carried over.
  std::snprintf(invoice_ext.vat_register, sizeof invoice_ext.vat_register, "R01");
  std::snprintf(invoice_ext.vat_basis, sizeof invoice_ext.vat_basis, "C");
  std::snprintf(invoice_ext.vat_protocol, sizeof invoice_ext.vat_protocol, "0000000121");
  EXPECT_EQ(post_invoice_letters(letter_items_call(&invoice, &invoice_ext)), 0);
  char key[121] = "C1      LC000001  ";
  slitem_rec item{};
  slitem_xstruct extension{};
  FXSelect(slitem_file_no, -1);
  ASSERT_TRUE(FileReadx(slitem_file_no, 2, -1, "D", 1, key, 0, &item, &extension, 0, 0, sizeof extension));
  EXPECT_STREQ(extension.vat_register, "R01");
  EXPECT_STREQ(extension.vat_basis, "C");
  EXPECT_STREQ(extension.vat_protocol, "0000000121");
}

// Each letter's item carries the invoice's payment category and terms code,
// with and without the cash-management tables.
TEST(LetterItems, ItemsCarryTheInvoicesPaymentCategoryAndTerms) {
  const struct {
    const char* feature;
    const char* letter_class;
    const char* pay_type;
    const char* key;
  } cases[] = {{"", "LC", "", "C1      LC000001  "}, {"DA0417", "CP", "DEBT", "C1      CP000001  "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feature);
    std::vector<std::string> features;
    if (c.feature[0]) features.push_back(c.feature);
    fixture::RunCompany run(letter_items_company, "letter_items", features);
    letter_items_letter("000001", c.letter_class, 40.0, c.pay_type);
    slitem_rec invoice{};
    slitem_xstruct invoice_ext{};
    slinv_rec header{};
    // The header says LC in both cases, also for the CP letter, so the category checked below must
    // come from the invoice and not from the letter's class.
    std::snprintf(header.pay_method, sizeof header.pay_method, "LC");
    // The header's sales_type is the field that reaches the item as terms_code.
    std::snprintf(header.sales_type, sizeof header.sales_type, "07");
    invoice_letters_call call = letter_items_call(&invoice, &invoice_ext);
    call.header = &header;
    EXPECT_EQ(post_invoice_letters(call), 0);
    slitem_rec item{};
    ASSERT_TRUE(letter_items_item(run, c.key, &item));
    EXPECT_STREQ(item.pay_method, "LC");
    EXPECT_STREQ(item.terms_code, "07");
  }
}

// A cross-reference table that cannot be opened refuses the letters before
// anything is written, and the posting's transaction is not held by a
// pop-up: the message comes once it has ended.
TEST(LetterItems, ACrossReferenceTableNotOpenedIsToldAfterTheTransaction) {
  std::string text = letter_items_company;
  // The search includes the line's end, and so does the length erased, so the whole line goes and
  // "table slxrefr.m" stays. If the company text lost this line, find would give npos and erase
  // would throw.
  text.erase(text.find("table slxref.m\n"), std::strlen("table slxref.m\n"));
  fixture::RunCompany run(text, "letter_items", {"DA0417"}, "<ENTER>\n");
  letter_items_letter("000001", "CP", 80.0, "CRED");
  slitem_rec invoice{};
  slitem_xstruct invoice_ext{};
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(post_invoice_letters(letter_items_call(&invoice, &invoice_ext)), 4);
  // The screen has to be captured before the transaction ends, since ending it is what lets the
  // held-back message appear.
  const std::string inside = run.capture();
  dbi_abortx();
  EXPECT_EQ(inside.find("unable_to_open"), std::string::npos) << inside;
  EXPECT_NE(run.capture().find("unable_to_open"), std::string::npos) << run.capture();
  slitem_rec item{};
  EXPECT_FALSE(letter_items_item(run, "C1      CP000001  ", &item));
}
