// Services of the invoice batch rows: history rows, currency reconciliation
// of foreign invoices and the credit reference customer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/datafile/access/file_open.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/invoice_posting/currency_reconcile.h"
#include "src/salesledger/invoice_posting/invoice_history.h"
#include "src/salesledger/invoice_posting/invoice_number.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

slinv_rec sample_invoice() {
  slinv_rec row{};
  // The 28 characters run on from batch through customer and invoice into the row number: 6 + 8 +
  // 10 + 4. The bytes after them stay zero from the initialisation.
  std::memcpy(row.batch, "SI0001C1      INV1      /001", 28);
  std::snprintf(row.reference, sizeof row.reference, "ORD1");
  std::snprintf(row.invoice_date, sizeof row.invoice_date, "10/03/25");
  std::snprintf(row.currency, sizeof row.currency, "EUR");
  row.rate = 1.25;
  row.amount = 96;
  row.discount = 3.5;
  std::snprintf(row.period, sizeof row.period, "03");
  std::snprintf(row.control_account, sizeof row.control_account, "1100");
  row.goods_vat[0][0] = 'G';
  reinterpret_cast<char*>(&row)[642 + 2] = 'X';  // the second entry's code
  return row;
}

TEST(InvoiceHistory, FillCopiesTheFieldsToTheirPlaces) {
  slinvh_rec history{};
  // Filled with 'z' beforehand, so that a byte the fill neither copies nor clears shows up; the
  // checks for '\0' at 24 and 366 depend on this.
  std::memset(history.bytes, 'z', slinvh_size);
  invoice_history_fill(sample_invoice(), &history);
  const char* h = history.bytes;
  EXPECT_EQ(std::string(h, 24), "SI0001C1      INV1      ");
  EXPECT_EQ(h[24], '\0') << "the line suffix is not kept";
  EXPECT_STREQ(h + 25, "ORD1");
  EXPECT_STREQ(h + 37, "10/03/25");
  EXPECT_STREQ(h + 101, "EUR");
  double amount = 0;
  // The amounts sit at odd offsets in the byte record (105, 121, 137), so they are copied out
  // rather than read through a double pointer.
  std::memcpy(&amount, h + 105, sizeof amount);
  EXPECT_DOUBLE_EQ(amount, 1.25);
  std::memcpy(&amount, h + 121, sizeof amount);
  EXPECT_DOUBLE_EQ(amount, 96);
  std::memcpy(&amount, h + 137, sizeof amount);
  EXPECT_DOUBLE_EQ(amount, 3.5);
  EXPECT_STREQ(h + 268, "03");
  EXPECT_STREQ(h + 330, "1100");
  EXPECT_EQ(h[349], 'X');
  EXPECT_EQ(h[366], '\0') << "all else is zero";
}

TEST(InvoiceHistory, UpdateWritesRewritesAndDeletes) {
  fixture::RunCompany company("table slinvh.m\n", "inv-history");
  slinv_rec row = sample_invoice();
  // The second argument selects the action: 1 deletes the history row and 0 writes it.
  EXPECT_TRUE(invoice_history_update(row, 1)) << "deleting a missing row changes nothing";
  EXPECT_TRUE(fixture::rows_of<slinvh_rec>(company.file("sl/slinvh.m")).empty());
  ASSERT_TRUE(invoice_history_update(row, 0));
  // The key is unchanged, so the second write must replace the first row: one row is expected,
  // holding 50 instead of 96.
  row.amount = 50;
  ASSERT_TRUE(invoice_history_update(row, 0));
  std::vector<slinvh_rec> rows = fixture::rows_of<slinvh_rec>(company.file("sl/slinvh.m"));
  ASSERT_EQ(rows.size(), 1u);
  double amount = 0;
  std::memcpy(&amount, rows[0].bytes + 121, sizeof amount);
  EXPECT_DOUBLE_EQ(amount, 50);
  ASSERT_TRUE(invoice_history_update(row, 1));
  EXPECT_TRUE(fixture::rows_of<slinvh_rec>(company.file("sl/slinvh.m")).empty());
}

// One entry of an invoice row: its kind ('G' goods, 'V' VAT, or another letter), its amount in the
// invoice currency and the same amount as held in the base currency.
struct entry {
  char kind;
  double currency_amount;
  double base_amount;
};

// Writes one slinv row of invoice INV1 in the company script's format. The suffix is the row
// number, so calls with "/001" and "/002" give two rows of the same invoice.
std::string reconcile_row(const char* suffix, const std::vector<entry>& entries) {
  std::string text = std::string("row\n  batch \"SI0001\"\n  customer \"C1\"\n  invoice \"INV1\"\n  row_number \"") +
                     suffix + "\"\n  currency \"EUR\"\n";
  // Each entry moves the field numbers on, by 2 for the kind and by 8 for the amounts: entry 0
  // uses 1145, 902 and 982, entry 1 uses 1147, 910 and 990. The currency amounts reach 982 after
  // ten entries, so an eleventh would run into the base amounts.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    text += "  " + std::to_string(1145 + 2 * i) + " \"" + std::string(1, entries[i].kind) + "\"\n";
    text += "  " + std::to_string(902 + 8 * i) + " " + std::to_string(entries[i].currency_amount) + "\n";
    text += "  " + std::to_string(982 + 8 * i) + " " + std::to_string(entries[i].base_amount) + "\n";
  }
  return text;
}

// Ends with the slinv table still open, so rows appended to this text become invoice rows; with
// nothing appended the table is empty.
const char* const base_currency = R"(
system BASECURR "GBP"
table cencur.m
row
  0 "     GBP  "
  79 2
row
  0 "     EUR  "
  79 2
table slinv.m
)";

// Runs the reconciliation over the given rows in a company of its own and returns the rows as they
// stand on file afterwards. The return value of the reconciliation goes to result, which must not
// be null; the log text is fetched only when log is given.
std::vector<slinv_rec> reconciled(const std::string& rows, const std::string& tag, int* result,
                                  std::string* log = nullptr) {
  fixture::RunCompany company(std::string(base_currency) + rows, tag);
  currency_conversion conversion{};
  std::snprintf(conversion.target_currency, sizeof conversion.target_currency, "GBP");
  std::snprintf(conversion.source_currency, sizeof conversion.source_currency, "EUR");
  // Multiplying by one third turns 300 EUR into 100.00 GBP, the total that the base amounts in
  // these tests are measured against.
  conversion.exchange_rate1 = 1.0 / 3.0;
  std::snprintf(conversion.operator1, sizeof conversion.operator1, "*");
  *result = reconcile_invoice_totals(-1, &conversion, "SI0001", "C1", "INV1", false, true);
  // The files are closed before the log and the table are read back, and both are read while the
  // company still exists.
  FileCloseAll();
  if (log) *log = fixture::run_log_text();
  return fixture::rows_of<slinv_rec>(company.file("sl/slinv.m"));
}

TEST(CurrencyReconcile, DifferenceGoesToTheLargestGoodsEntry) {
  // 100 + 100 + 100 EUR convert to 100.00 GBP; the entries hold 33.33 each.
  int result = 0;
  std::string log;
  std::vector<slinv_rec> rows =
      reconciled(reconcile_row("/001", {{'V', 100, 33.33}, {'G', 100, 33.33}}) +
                     reconcile_row("/002", {{'G', 100, 33.33}}),
                 "reconcile-goods", &result, &log);
  // The base amounts add up to 99.99 against a converted 100.00, so 0.01 has to be placed, and 1
  // reports that an adjustment was made.
  EXPECT_EQ(result, 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0].value[0], 33.33, 1e-9) << "the VAT entry comes first but is no goods entry";
  EXPECT_NEAR(rows[0].value[1], 33.34, 1e-9) << "first of the equal goods entries";
  EXPECT_NEAR(rows[1].value[0], 33.33, 1e-9);
  // Both rows carry the total of the whole invoice, not of their own entries, so the row whose
  // entries did not change is rewritten too.
  EXPECT_NEAR(rows[0].amount, 100.0, 1e-9);
  EXPECT_NEAR(rows[1].amount, 100.0, 1e-9);
  // Each row's rewrite is logged, naming the row and entry that took the
  // difference.
  const std::string adjusted = "line 001 entry 2 adjusted by                 0.01: base total                99.99";
  const std::size_t first = log.find(adjusted);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find(adjusted, first + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("line 002"), std::string::npos) << log;
}

TEST(CurrencyReconcile, WithoutGoodsTheLargestEntryOfAnyKind) {
  int result = 0;
  std::vector<slinv_rec> rows =
      reconciled(reconcile_row("/001", {{'V', 150, 49.99}, {'T', 150, 50.00}}), "reconcile-any", &result);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(rows.size(), 1u);
  // With no 'G' entry the larger base amount takes the difference: 49.99 + 50.00 is 0.01 short of
  // 100.00, so 50.00 becomes 50.01.
  EXPECT_NEAR(rows[0].value[1], 50.01, 1e-9);
  EXPECT_NEAR(rows[0].value[0], 49.99, 1e-9);
}

TEST(CurrencyReconcile, AgreeingOrMissingInvoicesAreLeft) {
  // Starts at a value the test does not expect, so a result of 0 must come from the call. 300 EUR
  // convert to exactly the 100.00 held, and an invoice without rows gives 0 as well.
  int result = -9;
  reconciled(reconcile_row("/001", {{'G', 300, 100.00}}), "reconcile-agrees", &result);
  EXPECT_EQ(result, 0);
  reconciled("", "reconcile-none", &result);
  EXPECT_EQ(result, 0);
}

// A row of the invoice that another user holds cannot take the converted
// total: the reconciliation fails rather than leave the rows disagreeing.
TEST(CurrencyReconcile, ARowHeldElsewhereFailsTheReconciliation) {
  // The entries hold 33.33 + 66.66 = 99.99 against 100.00, so a rewrite is needed; with agreeing
  // totals the held row might never matter.
  fixture::RunCompany company(std::string(base_currency) + reconcile_row("/001", {{'G', 100, 33.33}}) +
                                  reconcile_row("/002", {{'G', 200, 66.66}}),
                              "reconcile-held");
  currency_conversion conversion{};
  std::snprintf(conversion.target_currency, sizeof conversion.target_currency, "GBP");
  std::snprintf(conversion.source_currency, sizeof conversion.source_currency, "EUR");
  conversion.exchange_rate1 = 1.0 / 3.0;
  std::snprintf(conversion.operator1, sizeof conversion.operator1, "*");
  int result = 9;
  // Only the second row is held, and the reconciliation runs inside the callback, while the hold
  // lasts. The key is given with its full padding to 30 characters.
  fixture::while_row_held_elsewhere(company.file("sl/slinv.m"), "SI0001C1      INV1      /002  ", [&] {
    result = reconcile_invoice_totals(-1, &conversion, "SI0001", "C1", "INV1", false, false);
  });
  EXPECT_EQ(result, -1);
}

TEST(CreditReference, InvoiceCustomerWhenAskedAndOnFile) {
  // C1 points to C2, which is on file with its own reference "B"; C3 points to C9, which is not on
  // file.
  const char* const customers = R"(
table slcust.m
row
  customer "C1"
  224 "A"
  customer_inv "C2"
row
  customer "C2"
  224 "B"
row
  customer "C3"
  224 "C"
  customer_inv "C9"
)";
  for (const char* setting : {"INVOICE", "DELIVERY"}) {
    fixture::RunCompany company(std::string("system SLCREDREF \"") + setting + "\"\n" + customers,
                                std::string("credit-ref-") + setting);
    slcust_rec c1{}, c3{};
    ASSERT_TRUE(fixture::read_row(company.file("sl/slcust.m"), "C1      ", &c1, sizeof c1));
    ASSERT_TRUE(fixture::read_row(company.file("sl/slcust.m"), "C3      ", &c3, sizeof c3));
    // Only the INVOICE setting follows customer_inv, giving C2's "B" for C1; with DELIVERY C1
    // keeps its own "A". C3 gives "C" under both settings.
    EXPECT_STREQ(credit_reference_text(c1), std::string(setting) == "INVOICE" ? "B" : "A") << setting;
    EXPECT_STREQ(credit_reference_text(c3), "C") << "a missing invoice customer keeps the customer's own";
  }
}

}  // namespace

namespace {

// Range "SLLASTINV" without prefix from 0009; invoice SI0009 is on file.
const char* const invoice_number_company = R"(
system STSNCHAR "@#"
table cerefa.m
table ceirang.m
row
  range_key "SLLASTINV"
  prefix_length 0
  number_length 4
  mask "####"
table ceirand.m
row
  range_key "SLLASTINV"
  effective_from "1"
  end_number "9999"
  next_number "0009"
table slinv.m
row
  batch "SI0009"
  customer "C1"
  invoice "0009"
  row_number "/001"
)";

TEST(InvoiceNumber, NumbersOnFileArePassedOver) {
  fixture::RunCompany company(invoice_number_company, "sl-invoice-number", {}, "<ENTER>\n");
  // The table is opened as instance 2, and the close at the end must name the same instance.
  const int handle = FileOpenInstance(slinv_file, 2, 1);
  ASSERT_GE(handle, 0);
  char number[32] = {};
  // Here -1 comes with a number filled in, so it means success, unlike the -1 of the
  // reconciliation. The range offers 0009 first, finds it on file and moves on to 0010.
  EXPECT_EQ(next_sl_invoice_number(handle, number), -1);
  EXPECT_STREQ(number, "0010");
  // No invoice 0010 has been stored in between, so 0011 shows that the range itself moves on with
  // each number given out.
  EXPECT_EQ(next_sl_invoice_number(handle, number), -1);
  EXPECT_STREQ(number, "0011");
  FileCloseInstance(slinv_file, 2);
}

}  // namespace
