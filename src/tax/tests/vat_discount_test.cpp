// The VAT share of settlement discounts with its register row and posting
// line, the posting lists, and VAT increments on running totals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/datafile/extensions/extension.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/tax/registers/vat_discount.h"
#include "src/tax/registers/vat_register_ext_rows.h"
#include "src/tax/registers/vat_increments.h"
#include "src/tax/registers/vat_posting_lists.h"
#include "tools/child_exit.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// INV001 of CUST01 in the sales ledger: net 100, VAT 20 at V20; PINV1 of
// SUPP1 in the purchase ledger at the zero rate V00.
constexpr const char* registered_documents = R"(
system SLLASTVPI "000010"
system PLLASTVPI "000050"
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
  nominal_account "2200"
row
  vat_code "V00"
  nominal_account "2201"
table cevatreg.m
row
  year_period "2401"
  company "CO"
  vatcode "V20"
  source "SL"
  trantype "INV"
  tranno "INV001"
  corscode "CUST01"
  year_period2 "2401"
  source2 "SL"
  trantype2 "INV"
  defer "N"
  vatrate 20.0
  netbase 100.0
  vatbase 20.0
  nettran 100.0
  vattran 20.0
  vattype "N"
row
  year_period "2401"
  company "CO"
  vatcode "V00"
  source "PL"
  trantype "INV"
  tranno "PINV1"
  corscode "SUPP1"
  year_period2 "2401"
  source2 "PL"
  trantype2 "INV"
  defer "N"
  nettran 100.0
  netbase 100.0
  vattype "N"
)";

// Holds the lists that adjustments add to. One object can serve several calls, so a later
// adjustment can meet the lines of an earlier one. The destructor frees both lists even when a
// failed ASSERT leaves the test early.
struct Lists {
  LinkedList posting{}, work{};
  Lists() {
    vat_posting_list_create(&posting, vat_posting_key_length);
    vat_discount_work_create(&work);
  }
  ~Lists() {
    list_free(&posting);
    list_free(&work);
  }
};

// Leaves the payment currency empty and its amount 0, so the document is taken in its own currency
// without scaling. A test that needs either of them calls vat_discount_adjust directly.
void adjust(Lists& lists, double discount, const char* document = "INV001", const char* account = "CUST01",
            const char* ledger = "SL") {
  vat_discount_adjust("9999", &lists.posting, &lists.work, 1.0, discount, document, 2, 2, account, ledger, "02",
                      "2024", "DISC", "REF1", "", "10/02/24", "B0S001", "R1", "", 0, "");
}

// Tells adjustments from registered documents by the first letter of the type: VCB and VCC are
// kept, the INV rows of the company text are not. The rows are read from the file again at each
// call, so a result taken before an adjustment is out of date after it.
std::vector<cevatreg_rec> adjustment_rows(const fixture::RunCompany& company) {
  std::vector<cevatreg_rec> rows;
  for (const cevatreg_rec& row : fixture::rows_of<cevatreg_rec>(company.file("ce/cevatreg.m")))
    if (row.trantype[0] == 'V') rows.push_back(row);
  return rows;
}

// A discount of 12 on the gross 120 leaves 108, which at 20 % is net 90 and VAT 18. Against the
// registered 100 and 20, that gives back net 10 and VAT 2.
TEST(VatDiscount, SalesDiscountGivesVatBackOnTheCodesNominal) {
  fixture::RunCompany company(registered_documents, "vat-discount-sales");
  Lists lists;
  adjust(lists, 12);
  auto rows = adjustment_rows(company);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].trantype, 3), "VCB");
  EXPECT_EQ(std::string(rows[0].tranno, 6), "INV001");
  EXPECT_DOUBLE_EQ(rows[0].vattran, 2.00);
  EXPECT_DOUBLE_EQ(rows[0].vatbase, 2.00);
  EXPECT_DOUBLE_EQ(rows[0].nettran, 10.00);
  EXPECT_DOUBLE_EQ(rows[0].vatrate, 20);
  // SLLASTVPI starts at 000010 in the company text, so the first adjustment row takes the number
  // after it.
  EXPECT_EQ(std::string(rows[0].protno, 6), "000011");
  EXPECT_EQ(std::string(rows[0].batno), "B0S001");
  vat_posting_line line{};
  ASSERT_TRUE(list_read(&lists.posting, "F", 0, nullptr, &line));
  // The text members of a posting line are padded with blanks to a fixed width, so the length is
  // given here instead of relying on a terminator.
  EXPECT_EQ(std::string(line.nominal, 16), "2200            ");
  EXPECT_EQ(std::string(line.reference, 10), "INV001    ");
  EXPECT_DOUBLE_EQ(line.tran_amount, 2.00);
  EXPECT_DOUBLE_EQ(line.base_amount, 2.00);
  EXPECT_STREQ(line.ref_text, "REF1");
  // The work list is empty again after the call, so the same lists can go into the next adjustment
  // without rows of this document left in them.
  EXPECT_EQ(lists.work.record_count, 0);

  // A negative discount takes the first one back. The register row keeps positive amounts and
  // shows the direction by its type, VCC instead of VCB, whereas the posting line carries the
  // sign.
  adjust(lists, -12);
  rows = adjustment_rows(company);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[1].trantype, 3), "VCC");
  EXPECT_DOUBLE_EQ(rows[1].vattran, 2.00);
  EXPECT_DOUBLE_EQ(rows[1].netbase, 10.00);
  ASSERT_TRUE(list_read(&lists.posting, "F", 0, nullptr, &line));
  EXPECT_DOUBLE_EQ(line.tran_amount, 0.00);  // +2 and -2 on the same line
}

// The code V00 has no rate, so a discount of 5 holds no VAT to give back. The adjustment has to
// stop before it draws on PLLASTVPI, or the sequence would have a number without a row.
TEST(VatDiscount, ZeroRatePurchaseCodeWritesNoRow) {
  fixture::RunCompany company(registered_documents, "vat-discount-purchase");
  Lists lists;
  adjust(lists, 5, "PINV1", "SUPP1", "PL");
  EXPECT_TRUE(adjustment_rows(company).empty());
  EXPECT_STREQ(SysKeyValue("PLLASTVPI", "00"), "000050");  // no number taken
}

TEST(VatDiscount, DocumentTotalTakesTheSignAsked) {
  fixture::RunCompany company(registered_documents, "vat-document-total");
  char currency[4] = "x";
  double total = 0;
  // The total is net 100 plus VAT 20, multiplied by the sign passed in. The result is -1 for a
  // document that was found and 0 for none. The currency starts as "x" to show that it is
  // overwritten with the blank currency of the row.
  EXPECT_EQ(vat_document_total("CUST01", "INV001", "SL", currency, &total, -1, 2), -1);
  EXPECT_DOUBLE_EQ(total, -120);
  EXPECT_STREQ(currency, "");
  // The same document number under another account is no match: the account is part of the search.
  EXPECT_EQ(vat_document_total("CUST02", "INV001", "SL", currency, &total, 1, 2), 0);
}

// INV002 of CUST02 registered in USD (net 100, VAT 20 at V20), paid with 60
// in GBP less a discount of 6: with alternative currencies the rows are
// scaled to the payment (net 50, VAT 10), so V = 10 - (54 - 45) = 1 and
// B = 5 in GBP, and the base amount comes through the run's conversion.
TEST(VatDiscount, PaymentInAnotherCurrencyScalesTheRowsAndConverts) {
  // The appended text begins with a row and no table line, so it continues cevatreg.m. This works
  // only while that table is the last one in registered_documents.
  const std::string text = std::string(registered_documents) + R"(row
  year_period "2401"
  company "CO"
  vatcode "V20"
  source "SL"
  trantype "INV"
  tranno "INV002"
  corscode "CUST02"
  tcurrcode "USD"
  year_period2 "2401"
  source2 "SL"
  trantype2 "INV"
  defer "N"
  vatrate 20.0
  netbase 80.0
  vatbase 16.0
  nettran 100.0
  vattran 20.0
  vattype "N"
)";
  fixture::RunCompany company(text, "vat-discount-converted", {"DA0659"});
  // The conversion is shared by the whole program and read by the adjustment, so it must be filled
  // in before the call. It is cleared first so that nothing from an earlier test remains in it.
  current_conversion = currency_conversion{};
  std::strcpy(current_conversion.target_currency, "EUR");
  current_conversion.target_decimals = 2;
  std::strcpy(current_conversion.source_currency, "GBP");
  current_conversion.source_decimals = 2;
  current_conversion.exchange_rate1 = 4;
  std::strcpy(current_conversion.operator1, "/");
  // The expected base amount of the VAT of 1 comes from the same conversion, so the test checks
  // that the adjustment uses it and not how the conversion calculates.
  const double base = currency_convert(1, &current_conversion, -5);
  Lists lists;
  // The payment of 60 is half of the registered gross of 120, which is why the net and VAT of the
  // document are halved before the discount is worked out.
  vat_discount_adjust("9999", &lists.posting, &lists.work, 1.0, 6, "INV002", 2, 2, "CUST02", "SL", "02", "2024",
                      "DISC", "REF1", "GBP", "10/02/24", "B0S001", "R1", "", 60, "");
  const auto rows = adjustment_rows(company);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].tcurrcode, 3), "GBP");
  EXPECT_DOUBLE_EQ(rows[0].vattran, 1.00);
  EXPECT_DOUBLE_EQ(rows[0].nettran, 5.00);
  EXPECT_DOUBLE_EQ(rows[0].vatbase, base);
  vat_posting_line line{};
  ASSERT_TRUE(list_read(&lists.posting, "F", 0, nullptr, &line));
  EXPECT_EQ(std::string(line.currency, 3), "GBP");
  EXPECT_DOUBLE_EQ(line.tran_amount, 1.00);
  EXPECT_DOUBLE_EQ(line.base_amount, base);
  // The line carries the whole conversion in place of an operator and a rate, so these two stay
  // empty. The comparison byte by byte below covers all members of the conversion at once.
  EXPECT_STREQ(line.rate_operator, "");
  EXPECT_DOUBLE_EQ(line.rate, 0);
  EXPECT_EQ(std::memcmp(line.conversion, &current_conversion, sizeof current_conversion), 0);

  // A summary line keeps the conversion, not an operator and rate, and hands
  // it back as the run's conversion.
  LinkedList summary{};
  vat_summary_list_create(&summary);
  vat_summary_line_add(&summary, "INV002", "2024", "02", "2200", "CUST02", "GBP", "TEXT", "/", 1, 2, 1.5, "N");
  // Cleared so that the GBP and the rate 4 found below can only have come out of the summary line.
  // The rate starts at -1 for the same reason: the 0 must have been written by the call.
  current_conversion = currency_conversion{};
  char document[11], year[5], period[3], nominal[17], account[9], currency[4], summary_text[9], op[2];
  double amount1 = 0, amount2 = 0, rate = -1;
  ASSERT_EQ(vat_summary_line_next(1, &summary, document, year, period, nominal, account, currency, summary_text, op,
                                  &amount1, &amount2, &rate),
            -1);
  EXPECT_STREQ(op, "");
  EXPECT_DOUBLE_EQ(rate, 0);
  EXPECT_STREQ(current_conversion.source_currency, "GBP");
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 4);
  list_free(&summary);
}

TEST(VatPostingLists, MergeSubtractAndSummaries) {
  LinkedList merged{};
  vat_posting_list_create(&merged, vat_merge_key_length);
  vat_posting_line line{};
  // The copy starts at the currency and runs on over the members behind it: 3 characters of
  // currency, 16 of nominal, the year 2024, the period 02 and 10 more. It depends on these members
  // lying next to each other in this order.
  std::memcpy(line.currency, "GBP2200            2024021         ", 35);
  std::strcpy(line.ref_text, "REF1");
  line.base_amount = 2;
  line.tran_amount = 3;
  vat_posting_line_merge(&merged, &line);
  // The second merge finds the line of the first and adds to it: base 2 + 2 = 4, transaction 3 + 3
  // = 6. The reference of the merged line is the ref_text padded to 10 characters, not the one
  // copied in above.
  vat_posting_line_merge(&merged, &line);
  ASSERT_EQ(merged.record_count, 1);
  vat_posting_line read{};
  ASSERT_TRUE(list_read(&merged, "F", 0, nullptr, &read));
  EXPECT_EQ(std::string(read.reference, 10), "REF1      ");
  EXPECT_DOUBLE_EQ(read.base_amount, 4);
  double base = 10, tran = 10;
  // Takes the merged amounts off both totals: 10 - 4 = 6 and 10 - 6 = 4. The call for EUR below
  // matches no line and leaves the totals alone.
  vat_posting_lines_subtract(&merged, &base, &tran, "GBP", "02", "2024", "REF1");
  EXPECT_DOUBLE_EQ(base, 6);
  EXPECT_DOUBLE_EQ(tran, 4);
  vat_posting_lines_subtract(&merged, &base, &tran, "EUR", "02", "2024", "REF1");
  EXPECT_DOUBLE_EQ(base, 6);
  list_free(&merged);

  LinkedList summary{};
  vat_summary_list_create(&summary);
  vat_summary_line_add(&summary, "INV001", "2024", "02", "2200", "CUST01", "GBP", "TEXT", "/", 1, 2, 1.5, "N");
  // An equal line adds its amounts to the first, 2 + 2 = 4, but the rate stays 1.5 and is not
  // summed.
  vat_summary_line_add(&summary, "INV001", "2024", "02", "2200", "CUST01", "GBP", "TEXT", "/", 1, 2, 1.5, "N");
  char document[11], year[5], period[3], nominal[17], account[9], currency[4], text[9], op[2];
  double amount1 = 0, amount2 = 0, rate = 0;
  ASSERT_EQ(vat_summary_line_next(1, &summary, document, year, period, nominal, account, currency, text, op,
                                  &amount1, &amount2, &rate),
            -1);
  EXPECT_STREQ(document, "INV001    ");
  EXPECT_STREQ(year, "2024");
  EXPECT_STREQ(currency, "GBP");
  EXPECT_STREQ(text, "TEXT");
  EXPECT_DOUBLE_EQ(amount2, 4);
  EXPECT_DOUBLE_EQ(rate, 1.5);
  // A first argument of 1 starts at the first line and 0 goes on from there. With a single line in
  // the list, the second call answers 0 for the end.
  EXPECT_EQ(vat_summary_line_next(0, &summary, document, year, period, nominal, account, currency, text, op,
                                  &amount1, &amount2, &rate),
            0);
  list_free(&summary);
}

TEST(VatIncrements, IncrementsAddUpToTheVatOfTheTotal) {
  // The functions keep the totals so far in these two variables, so a series starts at zero and
  // passes the same pair throughout. The second 60 makes a gross of 120 with VAT 20, less the 10
  // already given.
  double vat = 0, gross = 0;
  EXPECT_DOUBLE_EQ(vat_inclusive_increment(&vat, &gross, 60, 20, 2), 10.00);
  EXPECT_DOUBLE_EQ(vat_inclusive_increment(&vat, &gross, 60, 20, 2), 10.00);
  double net_vat = 0, net = 0;
  EXPECT_DOUBLE_EQ(vat_exclusive_increment(&net_vat, &net, 50, 20, 2), 10.00);
  EXPECT_DOUBLE_EQ(vat_exclusive_increment(&net_vat, &net, 50, 20, 2), 10.00);
  // Thirds: the rounding of each step is made good by the next.
  double third_vat = 0, third_net = 0, sum = 0;
  // The totals 3.33, 6.66 and 9.99 have a rounded VAT of 0.58, 1.17 and 1.75, so the steps give
  // 0.58, 0.59 and 0.58. Rounding each amount by itself would give 1.74.
  for (int i = 0; i < 3; ++i) sum += vat_exclusive_increment(&third_vat, &third_net, 3.33, 17.5, 2);
  EXPECT_DOUBLE_EQ(sum, 1.75);
}

// Under DA0370 the rows come from the extended register: the row of the
// batch gives the register reference, the caller's texts go with the row.
void extended_discount_run() {
  fixture::RunCompany company(std::string(registered_documents) + "table cevatrg.m\ntable cevatrgi.m\n",
                              "vat-discount-extended", {"DA0370"});
  cevatrg_rec row{};
  char key1[vat_ext_key1_length + 1];
  // The key members are written as one text of fixed widths, so the blanks count. It ends with the
  // register reference, R01 and 0000000007, which the adjustment row must take over. The buffer
  // has one more byte for the terminator, which is not copied into the row.
  std::snprintf(key1, sizeof key1, "2401CO      V20SLINVINV001    CUST01     R010000000007");
  std::memcpy(&row, key1, vat_ext_key1_length);
  row.vatrate = 20;
  row.netbase = row.nettran = 100;
  row.vatbase = row.vattran = row.vatbase_first = row.vattran_first = 20;
  row.vattype = 'N';
  std::strcpy(row.batno, "B0S001");
  // This flag is matched by the last argument of the adjustment: "N" below picks the row up, "C"
  // does not.
  std::strcpy(row.pair_flag, "N");
  cevatrg_xstruct extension{};
  FXSelect(cevatrg_file, -1);
  ASSERT_EQ(FileWritex(cevatrg_file, 2, -1, &row, &extension, 0, 0, sizeof extension), 1);
  Lists lists;
  vat_discount_adjust("9999", &lists.posting, &lists.work, 1.0, 12, "INV001", 2, 2, "CUST01", "SL", "02", "2024",
                      "DISC", "REF1", "", "10/02/24", "B0S001", "TEXT1", "TEXT2", 0, "N");
  int written = 0;
  for (const cevatrg_rec& found : fixture::rows_of<cevatrg_rec>(company.file("ce/cevatrg.m"))) {
    if (std::string(found.trantype, 3) != "VCB") continue;
    ++written;
    EXPECT_DOUBLE_EQ(found.vattran, 2);
    EXPECT_EQ(std::string(found.register_code, 13), "R010000000007");
  }
  EXPECT_EQ(written, 1);
  // Rows of another selection are passed over.
  vat_discount_adjust("9999", &lists.posting, &lists.work, 1.0, 12, "INV001", 2, 2, "CUST01", "SL", "03", "2024",
                      "DISC", "REF1", "", "10/02/24", "B0S001", "TEXT1", "TEXT2", 0, "C");
  // The two rows are the registered invoice and the VCB row of the first adjustment; the second
  // call added none.
  EXPECT_EQ(fixture::rows_of<cevatrg_rec>(company.file("ce/cevatrg.m")).size(), 2u);
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

// Which extension tables a table has is held for the run: a process of its own.
TEST(VatDiscount, ExtendedRegisterRowsCarryTheRegisterReference) {
  // In this style the child starts the test program afresh instead of continuing from a copy of
  // this process, so it does not inherit what earlier tests have already loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(extended_discount_run(), testing::ExitedWithCode(0), "");
}

}  // namespace
