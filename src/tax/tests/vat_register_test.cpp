// VAT register rows of posted invoices: sums per code, credit notes,
// protocol numbers (also given out in one block at the end of a run),
// generations of repeated postings and reversals, and the tax point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/tax/registers/vat_protocol_numbering.h"
#include "src/tax/registers/vat_register_document.h"
#include "src/tax/registers/vat_register_invoice.h"
#include "src/tax/registers/vat_register_txn.h"
#include "tools/child_exit.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Posts small fixture invoices and hand-made transactions into a VAT register, then reads the
// register table back and compares its rows in key order. Most tests build a RunCompany from
// fixture text, which gives them the VAT codes, the last protocol numbers and an empty register.
// Rows arrive by three routes: post() for a stored invoice, VatRegisterWrite for one transaction,
// and the Start, Add, Flush sequence for a document. The posting and writing calls answer -1 when
// the register was updated and 0 when it was not. Tests that depend on process-wide modes or
// environment settings run in a death test's child, and its exit code carries the result.
constexpr const char* vat_codes = R"(
system SLLASTVPI "000120"
system SLLASTVPC "000500"
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
  nominal_account "2200"
row
  vat_code "V05"
  vat_rate 5.0
  nominal_account "2205"
row
  vat_code "V00"
  nominal_account "2200"
row
  vat_code "VS1"
  vat_rate 20.0
  nominal_account "2200"
  replacement_code "V00"
table cevatreg.m
)";

// One invoice row of batch B0S001 and customer CUST01 with up to three slots
// of kind, VAT code and amount (transaction and base currency alike).
struct slot {
  const char* kind;
  const char* code;
  double amount;
};
// Builds the fixture text of one row. The header fields are the same for each invoice, so tests
// tell their rows apart by number, total and slots. A negative total makes the posting a credit
// note, as INV002 with -10 shows, while its slot amounts stay positive.
std::string invoice(const char* number, double total, const std::vector<slot>& slots) {
  std::string text = std::string(R"(
row
  batch "B0S001"
  customer "CUST01"
  invoice ")") + number + R"("
  row_number "000001"
  invoice_date "03/01/24"
  tax_point_date "05/01/24"
  foreign_amount )" + std::to_string(total) + "\n";
  // Each quantity has its own first field number and its own stride. Slot 0 writes to 142, 1145,
  // 1165, 902 and 982, and slot 1 to 160, 1147, 1169, 910 and 990. A changed stride would put a
  // later slot's values under the wrong field.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    text += "  " + std::to_string(142 + 18 * i) + " \"4000\"\n";
    text += "  " + std::to_string(1145 + 2 * i) + " \"" + slots[i].kind + "\"\n";
    text += "  " + std::to_string(1165 + 4 * i) + " \"" + slots[i].code + "\"\n";
    text += "  " + std::to_string(902 + 8 * i) + " " + std::to_string(slots[i].amount) + "\n";
    text += "  " + std::to_string(982 + 8 * i) + " " + std::to_string(slots[i].amount) + "\n";
  }
  return text;
}

// The four invoices cover different cases: two goods slots sharing a code, a credit note, two
// codes without a VAT slot, and a single reduced-rate code. Several tests share this text, so
// changing an amount here changes what they expect.
std::string invoices() {
  return std::string(vat_codes) + "table slinv.m\n" +
         invoice("INV001", 120, {{"G", "V20", 60}, {"G", "V20", 40}, {"V", "V20", 20}}) +
         invoice("INV002", -10, {{"G", "V20", 8.33}, {"V", "V20", 1.67}}) +
         invoice("INV003", 125, {{"G", "V20", 100}, {"G", "V05", 25}}) +
         invoice("INV004", 105, {{"G", "V05", 100}, {"V", "V05", 5}});
}

std::vector<cevatreg_rec> register_rows(const fixture::RunCompany& company) {
  return fixture::rows_of<cevatreg_rec>(company.file("ce/cevatreg.m"));
}

// Takes exactly width characters, because fixed-width row fields are compared with their padding:
// "INV001" in a field of ten must come back with four trailing blanks.
std::string text(const char* field, int width) { return std::string(field, width); }

int post(const char* number) {
  // The lookup key is batch, customer and invoice number run together, with CUST01 padded to eight
  // characters. Without the two blanks the invoice number would start too early and the row would
  // not be found.
  const std::string key = std::string("B0S001CUST01  ") + number;
  return VatRegisterPostInvoice(key.c_str(), "24", "01", 0, FileHandle(slinv_file, 1), 0, "", "");
}

TEST(VatRegisterPosting, SlotsOfOneCodeMakeOneRowAndCreditNotesChangeSign) {
  fixture::RunCompany company(invoices(), "vat-register-posting");
  ASSERT_EQ(post("INV001"), -1);
  ASSERT_EQ(post("INV002"), -1);
  // An unknown invoice answers 0 and leaves no row behind, which the count of two rows below
  // confirms.
  EXPECT_EQ(post("NOSUCH"), 0);
  const auto rows = register_rows(company);
  ASSERT_EQ(rows.size(), 2u);
  // Key order: CRN before INV.
  const cevatreg_rec& credit = rows[0];
  const cevatreg_rec& sale = rows[1];
  EXPECT_EQ(text(sale.trantype, 3), "INV");
  EXPECT_EQ(text(sale.tranno, 10), "INV001    ");
  EXPECT_EQ(text(sale.corscode, 8), "CUST01  ");
  EXPECT_EQ(text(sale.batno, 6), "B0S001");
  // The goods slots 60 and 40 share V20 and add up to 100 net, and the V slot supplies the 20 of
  // VAT on the same row.
  EXPECT_DOUBLE_EQ(sale.nettran, 100);
  EXPECT_DOUBLE_EQ(sale.netbase, 100);
  EXPECT_DOUBLE_EQ(sale.vattran, 20);
  EXPECT_DOUBLE_EQ(sale.vatrate, 20);
  EXPECT_EQ(sale.vattype, 'N');
  EXPECT_EQ(sale.defer, 'N');
  EXPECT_EQ(text(sale.protno, 6), "000121");
  EXPECT_EQ(text(credit.trantype, 3), "CRN");
  // The slots hold 8.33 and 1.67. The negative invoice total turns the type into CRN and both
  // amounts negative, and the number comes from the credit note counter: 500 + 1 = 501.
  EXPECT_DOUBLE_EQ(credit.nettran, -8.33);
  EXPECT_DOUBLE_EQ(credit.vatbase, -1.67);
  EXPECT_EQ(text(credit.protno, 6), "000501");
  EXPECT_STREQ(credit.tax_point, "05/01/24");
}

// A goods slot under a code that has a substitute is registered under the
// code ("S", or "C" with DA0483) and again under its substitute as a plain
// net amount. DA0691 scales the "S" row's net by the code's rate; a "C" row
// keeps the goods amount.
TEST(VatRegisterPosting, AGoodsSlotUnderASubstitutedCodeIsRegisteredUnderBoth) {
  const struct {
    std::vector<std::string> switches;
    char type;
    double net;
  } cases[] = {{{}, 'S', 100}, {{"DA0691"}, 'S', 20}, {{"DA0483"}, 'C', 100}, {{"DA0483", "DA0691"}, 'C', 100}};
  // The counter gives each case a company name of its own, and the tag also tells which case
  // failed.
  int run = 0;
  for (const auto& c : cases) {
    const std::string tag = "vat-register-substitute-" + std::to_string(++run);
    const std::string rows_text =
        std::string(vat_codes) + "table slinv.m\n" + invoice("INV005", 100, {{"G", "VS1", 100}});
    fixture::RunCompany company(rows_text, tag, c.switches);
    ASSERT_EQ(post("INV005"), -1) << tag;
    const auto rows = register_rows(company);
    ASSERT_EQ(rows.size(), 2u) << tag;
    // V00 sorts before VS1, so the substitute's row comes first. It keeps the full 100 under every
    // switch combination.
    EXPECT_EQ(text(rows[0].vatcode, 3), "V00") << tag;
    EXPECT_EQ(rows[0].vattype, 'N') << tag;
    EXPECT_DOUBLE_EQ(rows[0].nettran, 100) << tag;
    EXPECT_EQ(text(rows[1].vatcode, 3), "VS1") << tag;
    EXPECT_EQ(rows[1].vattype, c.type) << tag;
    // With DA0691 alone the net is 100 * 20 / 100 = 20. With DA0483 as well the row is of type C
    // and stays at 100.
    EXPECT_DOUBLE_EQ(rows[1].nettran, c.net) << tag;
    EXPECT_DOUBLE_EQ(rows[1].netbase, c.net) << tag;
  }
}

// The numbering mode is held for the run: the run is a process of its own.
void deferred_numbering_run() {
  // A failed ASSERT returns from this function before exit_child is reached, and the death test
  // then fails because its child did not exit as expected.
  fixture::RunCompany company(invoices(), "vat-protocol-block", {"DA0651"});
  LinkedList run{};
  // The list and the count are set up before the first posting, because the postings add to them
  // and the block at the end is given out from them.
  VatRunListCreate(&run);
  VatProtocolList(&run, 3);
  VatProtocolCount(0);
  ASSERT_EQ(post("INV001"), -1);
  ASSERT_EQ(post("INV003"), -1);
  // Two invoices have made three rows but only two need a number: INV003's V05 row gets none.
  // Reading the count with 2 does not reset it, so INV004 brings it to 3.
  EXPECT_EQ(VatProtocolCount(2), 2);
  ASSERT_EQ(post("INV004"), -1);
  ASSERT_EQ(VatProtocolCount(2), 3);
  // The block starts after the stored 000120 and covers three numbers, 000121 to 000123, in
  // posting order rather than in the register's key order.
  ASSERT_EQ(AssignVatProtocolNumbers(VatProtocolCount(2), &run, FileHandle(SYSDIR_FILE_NUMBER, 2), "SLLASTVPI"),
            -1);
  list_free(&run);
  // The list is a local of this function, so the numbering is given a null list in its place once
  // it has been freed.
  VatProtocolList(nullptr, 3);
  std::vector<std::string> numbers;
  for (const cevatreg_rec& row : register_rows(company))
    numbers.push_back(text(row.tranno, 6) + text(row.vatcode, 3) + text(row.protno, 6));
  // Key order: VAT code before document.
  EXPECT_EQ(numbers, (std::vector<std::string>{"INV003V05      ", "INV004V05000123", "INV001V20000121",
                                               "INV003V20000122"}));
  // The system key must move on to the last number of the block, or the next run would give the
  // same numbers out again.
  EXPECT_STREQ(SysKeyValue("SLLASTVPI", "00"), "000123");
  // A failed EXPECT in the child is not counted in the parent process, so it has to be turned into
  // a non-zero exit code.
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

TEST(VatRegisterPosting, RunGivesOutItsNumbersInOneBlock) {
  // In the threadsafe style the child starts the test program afresh and runs only this test, so
  // it inherits no numbering mode or open table from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(deferred_numbering_run(), testing::ExitedWithCode(0), "");
}

// A row that another user holds past the wait when the block is given out
// fails the run's numbering rather than keep its provisional number.
void held_row_numbering_run() {
  fixture::RunCompany company(invoices(), "vat-protocol-held", {"DA0651"});
  LinkedList run{};
  VatRunListCreate(&run);
  VatProtocolList(&run, 3);
  VatProtocolCount(0);
  ASSERT_EQ(post("INV001"), -1);
  // The row is read before it is locked, because its leading key bytes tell the other process
  // which row to hold.
  const auto rows = register_rows(company);
  ASSERT_EQ(rows.size(), 1u);
  // The short wait is set only around the numbering, so the test does not sit through the usual
  // lock wait.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  // Starts at the success value, so the check for 0 also fails if the callback did not run.
  int assigned = -1;
  fixture::while_row_held_elsewhere(company.file("ce/cevatreg.m"), std::string(reinterpret_cast<const char*>(&rows[0]), vat_register_key1_length), [&] {
    assigned = AssignVatProtocolNumbers(VatProtocolCount(2), &run, FileHandle(SYSDIR_FILE_NUMBER, 2), "SLLASTVPI");
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(assigned, 0);
  list_free(&run);
  VatProtocolList(nullptr, 3);
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

TEST(VatRegisterPosting, ARowHeldElsewhereFailsTheBlock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(held_row_numbering_run(), testing::ExitedWithCode(0), "");
}

// The zeroed transaction leaves unset texts empty. Transaction and base amounts are equal, and
// callers change only the fields their case is about.
vat_register_txn transaction(const char* type, double net, double vat) {
  vat_register_txn txn{};
  std::strcpy(txn.year, "24");
  std::strcpy(txn.period, "02");
  std::strcpy(txn.company, "CO");
  std::strcpy(txn.wdname, "CO");
  std::strcpy(txn.vatcode, "V20");
  std::strcpy(txn.source, "CB");
  std::strcpy(txn.trantype, type);
  std::strcpy(txn.tranno, "DOC9");
  std::strcpy(txn.corscode, "CUST01");
  std::strcpy(txn.trandate_s, "10/02/24");
  std::strcpy(txn.batno, "CB0001");
  txn.defer = 'N';
  txn.vatrate = 20;
  txn.nettran = txn.netbase = net;
  txn.vattran = txn.vatbase = vat;
  txn.vattype = 'N';
  return txn;
}

TEST(VatRegisterWrite, GenerationsAndReversalsCountTheirPostings) {
  fixture::RunCompany company(vat_codes, "vat-register-generations");
  // The final 0 of IN0 and RI0 is a placeholder that the write replaces with a generation digit.
  // The reversal carries zero amounts because they are taken from the posting it reverses.
  vat_register_txn first = transaction("IN0", 100, 20), second = transaction("IN0", 50, 10),
                   reversal = transaction("RI0", 0, 0);
  ASSERT_EQ(VatRegisterWrite(&first), -1);
  ASSERT_EQ(VatRegisterWrite(&second), -1);
  ASSERT_EQ(VatRegisterWrite(&reversal), -1);
  const auto rows = register_rows(company);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(text(rows[0].trantype, 3), "IN1");
  EXPECT_EQ(text(rows[1].trantype, 3), "IN2");
  // The reversal takes the number of the latest generation, IN2, and negates that row: 50 and 10
  // become -50 and -10. IN1 stays untouched.
  EXPECT_EQ(text(rows[2].trantype, 3), "RI2");
  // The type is also kept in the second key, so the generation digit has to be written to both
  // places.
  EXPECT_EQ(text(rows[2].key2_trantype, 3), "RI2");
  EXPECT_DOUBLE_EQ(rows[2].nettran, -50);
  EXPECT_DOUBLE_EQ(rows[2].vatbase, -10);
  EXPECT_EQ(int{rows[2].trandate}, int{rows[1].trandate});
  vat_register_txn back{};
  VatRegisterFromRow(&back, &rows[2]);
  EXPECT_STREQ(back.trantype, "RI2");
  EXPECT_STREQ(back.trandate_s, "10/02/24");
  EXPECT_STREQ(back.tranno, "DOC9");
}

// A document with an invoice line and a credit line: each type takes a number
// of its own counter, or with "VATPROTSAM" "YES" only the first line one.
TEST(VatRegisterDocument, OneProtocolNumberPerTypeOrPerDocument) {
  for (const bool one_per_document : {false, true}) {
    fixture::RunCompany company((one_per_document ? "system VATPROTSAM \"YES\"\n" : "") + std::string(vat_codes),
                                one_per_document ? "vat-protocol-same" : "vat-protocol-type");
    vat_register_txn txn = transaction("INV", 100, 20);
    std::strcpy(txn.source, "SL");
    // Start comes before the lines, and Flush after the last of them. The one transaction is
    // changed between Adds, so each line counts with the values it had at its own Add.
    VatRegisterStart(&txn, 0);
    VatRegisterAdd(&txn, "4000", "");
    VatRegisterAdd(&txn, "4000", "");
    std::strcpy(txn.trantype, "CRN");
    std::strcpy(txn.vatcode, "V05");
    VatRegisterAdd(&txn, "4000", "");
    ASSERT_EQ(VatRegisterFlush(), -1);
    const auto rows = register_rows(company);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(text(rows[1].trantype, 3) + text(rows[1].protno, 6), "INV000121") << one_per_document;
    // Two equal lines of 100 with the same type and code are merged into one row of 200.
    EXPECT_DOUBLE_EQ(rows[1].nettran, 200);
    EXPECT_EQ(text(rows[0].trantype, 3) + text(rows[0].protno, 6), one_per_document ? "CRN      " : "CRN000501");
    // The transaction still says 20 from the helper, so the 5 shows that the rate comes from the
    // VAT code's own row.
    EXPECT_DOUBLE_EQ(rows[0].vatrate, 5);
  }
}

// Inside a posting's transaction the message waits for its end, so that no
// pop-up stands while the transaction holds its rows.
TEST(VatRegisterWrite, ADuplicateRowIsReported) {
  // Two ENTER keys are supplied, one for the message shown at once and one for the message held
  // back until the transaction ends.
  fixture::RunCompany company(vat_codes, "vat-register-duplicate", {}, "<ENTER>\n<ENTER>\n");
  vat_register_txn txn = transaction("INV", 100, 20);
  ASSERT_EQ(VatRegisterWrite(&txn), -1);
  EXPECT_EQ(VatRegisterWrite(&txn), 0);
  const char* told = "The VAT register was not updated for document DOC9";
  EXPECT_NE(company.capture().find(told), std::string::npos) << company.capture();
  // Marks where the capture ends now, so the searches below cannot find the first message again.
  const std::size_t shown_before = company.capture().size();
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(VatRegisterWrite(&txn), 0);
  EXPECT_EQ(company.capture().find(told, shown_before), std::string::npos) << company.capture();
  // Ending the transaction, even by abort, releases the waiting message.
  dbi_abortx();
  EXPECT_NE(company.capture().find(told, shown_before), std::string::npos) << company.capture();
}

// INTPHASE is set before the company starts and only in the child, so the other tests keep the
// invoice's tax point of 05/01/24. On failure the child prints the rows it found and exits with 1.
TEST(VatRegisterPosting, PhaseSwitchTakesThePostingDayAsTaxPoint) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("INTPHASE", "4", 1);
        fixture::RunCompany company(invoices(), "vat-register-intphase");
        post("INV001");
        const auto rows = register_rows(company);
        if (rows.size() == 1 && std::string(rows[0].tax_point) == Getsysdate()) fixture::exit_child(0);
        std::fprintf(stderr, "rows %zu tax point %s\n", rows.size(), rows.empty() ? "" : rows[0].tax_point);
        fixture::exit_child(1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
