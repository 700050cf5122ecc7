// The invoice of letter charges: its number from the series, pages of ten
// lines, its posting and the settling of its item; charges appended to an
// existing invoice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/spool.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/cheques/letters/ledgers/charge_invoice.h"
#include "src/cheques/letters/letter_charges.h"
#include "platform/core/values/strings.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tables/slitem_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The last invoice number is 999999, so the next one has to start again at 1. Column 39 of the
// payment types holds the charge indicator: "I" for AA and BB, "E" for CC. Table slinv.m has to
// stay last and the text has to end with a line break, because tests append rows for that table,
// or further tables, directly behind it.
constexpr const char* charge_invoice_company = R"(
system OPLASTINV "999999"
system OPIBATCH "CHGB01"
system CMFILESDD "cm/"
system SLINVPOST "NO"
system SLLASTVPI "000120"
system SLLASTVPC "000500"
system OP_INSTAL "NO"
system LEGALPAPER "NO"
system BA_INSTAL "NO"
system WP_INSTAL "NO"
system CK_INSTAL "NO"
system SLYEAR "25"
system SLPERIOD "03"
system LOCALDEC "2"
system NL_INSTAL "NO"
system SLNLPOST "NO"
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
  nominal_account "2200"
table cevatreg.m
table slinvh.m
table slcust.m
row
  customer "C1"
  name "Smith Ltd"
  credit_limit 0.0
table cmpaytyp.m
row
  pay_type "AA"
  39 "I"
row
  pay_type "BB"
  39 "I"
row
  pay_type "CC"
  39 "E"
table cmptypex.m
table slitem.m
table slinv.m
)";

// A work row of the payment type with count charges of 10.00.
void charge_invoice_work_row(int handle, const char* type, int count) {
  charge_work_rec work{};
  // The key is exactly two characters, a shorter type being filled up with blanks and a longer one
  // cut.
  std::snprintf(work.key, sizeof work.key, "%-2.2s", type);
  // Each charge takes the same slot in all the arrays of the record, filled from 0 without gaps.
  // The count has to stay within those arrays; the largest used here is 10.
  for (int entry = 0; entry < count; ++entry) {
    std::snprintf(work.nominal[entry], sizeof work.nominal[entry], "10-4000-20");
    std::snprintf(work.description[entry], sizeof work.description[entry], "Charge %d", entry + 1);
    std::snprintf(work.kind[entry], sizeof work.kind[entry], "G");
    std::snprintf(work.tax_code[entry], sizeof work.tax_code[entry], "V20");
    work.amount[entry] = 10.0;
  }
  // A failed assertion leaves only this helper: the test is marked as failed but carries on with
  // its next line.
  ASSERT_EQ(dbi_write(handle, &work, sizeof work, 0), 0);
}

int charge_invoice_lines(const slinv_rec& page) {
  int lines = 0;
  // A slot counts as a line when its nominal code is not empty, wherever on the page it stands.
  for (int slot = 0; slot < invoice_slots; ++slot) lines += page.nominal_code[slot][0] != '\0';
  return lines;
}

// The call raising the charges of the work table for the customer, dated
// 10/03/25, for the letters' invoice when one is named.
charge_invoice_call charges_call(int work_handle, const slcust_rec* customer, double total,
                                 const char* letters_invoice_no = "") {
  // The total is passed separately from the work rows, so each test has to give the sum of the
  // charges it wrote. The customer is passed by address and has to outlive the call.
  charge_invoice_call call;
  call.work_handle = work_handle;
  call.customer = customer;
  call.invoice_date = "10/03/25";
  call.charges_total = total;
  call.letters_invoice_no = letters_invoice_no;
  return call;
}

}  // namespace

TEST(ChargeInvoice, ElevenChargesMakeTwoPagesAndTheIncludedChargesCloseTheItem) {
  fixture::RunCompany run(charge_invoice_company, "charge_invoice");
  charge_work_table work;
  charge_work_create(&work);
  ASSERT_GE(work.handle, 0);
  // Six and five charges make eleven lines, one more than a page holds, and 110.00 in all. Both
  // types have the indicator "I", so the letters already include the whole amount.
  charge_invoice_work_row(work.handle, "AA", 6);
  charge_invoice_work_row(work.handle, "BB", 5);
  slcust_rec customer{};
  std::snprintf(customer.customer, sizeof customer.customer, "C1");
  std::snprintf(customer.name, sizeof customer.name, "Smith Ltd");
  charge_invoice_call call = charges_call(work.handle, &customer, 110.0, "INV0001");
  std::string invoice_no;
  // Success is -1 and not 0; a call that raises nothing returns 0.
  ASSERT_EQ(raise_charge_invoice(call, &invoice_no), -1) << fixture::system_log_text();
  EXPECT_EQ(invoice_no, "OP/I000001");
  // The series record moves on together with the invoice: it now holds the number just given,
  // without the "OP/I" in front.
  EXPECT_STREQ(SysKeyValue("OPLASTINV", "00"), "000001");
  slinv_rec page{};
  // The key is made of fixed widths: batch 6, customer 8, invoice number 10, then the page as
  // "/001" with two blanks. A wrong number of blanks finds no row.
  ASSERT_TRUE(fixture::read_row(run.file("sl/slinv.m"), "CHGB01C1      OP/I000001/001  ", &page, sizeof page));
  EXPECT_EQ(charge_invoice_lines(page), 10);
  // The page carries the total of the whole invoice: its own ten lines come to only 100.00.
  EXPECT_EQ(double{page.amount}, 110.0);
  EXPECT_STREQ(page.reference, "INV0001");
  ASSERT_TRUE(fixture::read_row(run.file("sl/slinv.m"), "CHGB01C1      OP/I000001/002  ", &page, sizeof page));
  EXPECT_EQ(charge_invoice_lines(page), 1);
  EXPECT_FALSE(fixture::read_row(run.file("sl/slinv.m"), "CHGB01C1      OP/I000001/003  ", &page, sizeof page));
  slitem_rec item{};
  ASSERT_TRUE(fixture::read_row(run.file("sl/slitem.m"), "C1      OP/I000001", &item, sizeof item));
  EXPECT_STREQ(item.open_indicator, "C") << "its outstanding equals the charges the letters include";
  // The included charges are taken off original_amount as well: 110.00 less 110.00 leaves nothing.
  EXPECT_EQ(item.original_amount, 0.0);
  std::ostringstream listing;
  listing << std::ifstream(spool_path(1)).rdbuf();
  EXPECT_NE(listing.str().find("CHGB01"), std::string::npos) << listing.str();
  EXPECT_NE(listing.str().find("OP/I000001"), std::string::npos) << listing.str();
  // The listing counts 2 items for the eleven charges, as many as there are pages.
  EXPECT_NE(listing.str().find("Items          2"), std::string::npos) << listing.str();
  charge_work_drop(&work);
}

TEST(ChargeInvoice, ChargesAppendedToAnInvoiceFillItsLastPage) {
  // The appended row falls under slinv.m, the last table of the company. The nine numbered
  // columns, from 142 to 286 in steps of 18, are the nominal codes of its first nine lines, so one
  // slot of the page is still free.
  fixture::RunCompany run(std::string(charge_invoice_company) + R"(
row
  batch "SI0001"
  customer "C1"
  invoice "INV7"
  row_number "/001"
  amount 90.0
  foreign_amount 90.0
  142 "10-4000-20"
  160 "10-4000-20"
  178 "10-4000-20"
  196 "10-4000-20"
  214 "10-4000-20"
  232 "10-4000-20"
  250 "10-4000-20"
  268 "10-4000-20"
  286 "10-4000-20"
)",
                          "charge_invoice");
  charge_work_table work;
  charge_work_create(&work);
  charge_invoice_work_row(work.handle, "AA", 3);
  // The invoice is named by the first 24 characters of its page key, batch, customer and number,
  // without the page.
  EXPECT_EQ(add_charges_to_sl_invoice(work.handle, 30.0, "SI0001C1      INV7      "), -1);
  slinv_rec page{};
  ASSERT_TRUE(fixture::read_row(run.file("sl/slinv.m"), "SI0001C1      INV7      /001  ", &page, sizeof page));
  // The first of the three charges takes the free tenth slot, and the other two go to a new page
  // 2. The amount of page 1 grows by all three, from 90.00 to 120.00.
  EXPECT_EQ(charge_invoice_lines(page), 10);
  EXPECT_EQ(double{page.amount}, 120.0);
  EXPECT_EQ(double{page.value[9]}, 10.0);
  ASSERT_TRUE(fixture::read_row(run.file("sl/slinv.m"), "SI0001C1      INV7      /002  ", &page, sizeof page));
  EXPECT_EQ(charge_invoice_lines(page), 2);
  EXPECT_EQ(add_charges_to_sl_invoice(work.handle, 30.0, "SI0001C1      INV404    "), 0) << "no such invoice";
  charge_work_drop(&work);
}

TEST(ChargeInvoice, WithNumberRangesTheInvoiceTakesTheRangesNextNumber) {
  std::string company = charge_invoice_company;
  // The text looked for has to match the company's line exactly. If that line is changed, find
  // returns npos and replace throws.
  company.replace(company.find("system OPLASTINV \"999999\""), std::strlen("system OPLASTINV \"999999\""),
                  "system OPLASTINV \"  OPINV\"");
  // In place of a number the series now names the range type OPINV, behind two blanks. With DA0687
  // on, the number comes from the range's next_number, IN0006: a prefix of two characters and four
  // digits.
  fixture::RunCompany run(company + R"(
table cestype.m
row
  range_type "OPINV"
  range_code "SOP"
table ceirang.m
row
  range_key "OPINV     SOP"
  prefix_length 2
  number_length 4
  mask "####"
table ceirand.m
row
  range_key "OPINV     SOP"
  effective_from "1"
  status 4
  prefix "IN"
  end_number "0009"
  next_number "IN0006"
table cerefa.m
)",
                          "charge_invoice", {"DA0687"});
  charge_work_table work;
  charge_work_create(&work);
  charge_invoice_work_row(work.handle, "AA", 2);
  slcust_rec customer{};
  std::snprintf(customer.customer, sizeof customer.customer, "C1");
  charge_invoice_call call = charges_call(work.handle, &customer, 20.0);
  std::string invoice_no;
  ASSERT_EQ(raise_charge_invoice(call, &invoice_no), -1) << fixture::system_log_text();
  // Compared without trailing blanks, since the number may come back filled up to its field's
  // width.
  EXPECT_EQ(trimmed_right(invoice_no), "IN0006");
  EXPECT_STREQ(SysKeyValue("OPLASTINV", "00"), "  OPINV") << "the series record itself does not count";
  slinv_rec page{};
  EXPECT_TRUE(fixture::read_row(run.file("sl/slinv.m"), "CHGB01C1      IN0006    /001  ", &page, sizeof page));
  charge_work_drop(&work);
}

// Raised inside the order's transaction, an invoice that gets no number
// (its series names no range) asks nobody: it is told once the transaction
// is over, and the transaction cannot commit.
// A series record that cannot be read gives no number: the series is never
// started again at 1.
TEST(ChargeInvoice, AnUnreadableSeriesRecordRaisesNoInvoice) {
  fixture::RunCompany run(charge_invoice_company, "charge_invoice", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  // The damage is done after the company is set up and has to hit exactly one row, the series
  // record. With none hit, the test would be looking at an ordinary run.
  ASSERT_EQ(fixture::damage_rows(run.file("sysdir.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 9) = 'OPLASTINV'"), 1);
  charge_work_table work;
  charge_work_create(&work);
  charge_invoice_work_row(work.handle, "AA", 2);
  slcust_rec customer{};
  std::snprintf(customer.customer, sizeof customer.customer, "C1");
  charge_invoice_call call = charges_call(work.handle, &customer, 20.0);
  std::string invoice_no;
  EXPECT_EQ(raise_charge_invoice(call, &invoice_no), 0);
  EXPECT_EQ(invoice_no, "");
  slinv_rec page{};
  // OP/I000001 is the number that a series started again at 1 would give, so this is the row that
  // must not exist.
  EXPECT_FALSE(fixture::read_row(run.file("sl/slinv.m"), "CHGB01C1      OP/I000001/001  ", &page, sizeof page));
  charge_work_drop(&work);
}

TEST(ChargeInvoice, NoNumberInsideATransactionIsToldAfterIt) {
  std::string company = charge_invoice_company;
  company.replace(company.find("system OPLASTINV \"999999\""), std::strlen("system OPLASTINV \"999999\""),
                  "system OPLASTINV \"  NONE\"");
  // The range tables exist but are empty, so the type NONE leads to no range and no number can be
  // given.
  fixture::RunCompany run(company + "table cestype.m\ntable ceirang.m\ntable ceirand.m\ntable cerefa.m\n",
                          "charge_invoice", {"DA0687"}, "<ENTER>\n<ENTER>\n");
  // The run counts as attended, so that a message could be shown at once; the test wants it held
  // back all the same. The setting is shared by the whole program and is put back before the
  // expectations.
  set_run_attended(true);
  charge_work_table work;
  charge_work_create(&work);
  charge_invoice_work_row(work.handle, "AA", 2);
  slcust_rec customer{};
  std::snprintf(customer.customer, sizeof customer.customer, "C1");
  charge_invoice_call call = charges_call(work.handle, &customer, 20.0);
  const char* told = "No invoice was raised for the letter charges";
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(raise_charge_invoice(call, nullptr), 0);
  // The screen is copied while the transaction is still open. Only this copy can show whether the
  // message came too early, as the later capture holds both stretches.
  const std::string inside = run.capture();
  // The failed invoice has spoiled the transaction, so the commit must report an error. The
  // message is looked for only after it.
  EXPECT_LT(dbi_commitx(), 0);
  set_run_attended(false);
  EXPECT_EQ(inside.find(told), std::string::npos) << inside;
  EXPECT_NE(run.capture().find(told), std::string::npos) << run.capture();
  charge_work_drop(&work);
}

// The run's conversion from the base currency GBP to USD: divided by 3.
void convert_to_usd_at_three() {
  // The conversion is global and outlives the test that sets it, so it is cleared first and
  // nothing of an earlier one remains. A charge of 10.00 becomes 10.00 / 3 = 3.33.
  current_conversion = currency_conversion{};
  std::snprintf(current_conversion.target_currency, sizeof current_conversion.target_currency, "USD");
  current_conversion.target_decimals = 2;
  std::snprintf(current_conversion.source_currency, sizeof current_conversion.source_currency, "GBP");
  current_conversion.source_decimals = 2;
  current_conversion.exchange_rate1 = 3.0;
  std::snprintf(current_conversion.operator1, sizeof current_conversion.operator1, "/");
}

// In the customer's currency (DA0417 with both currency switches) each line
// is converted on its own: the largest line, here the eleventh on page 2,
// takes what the converted lines lack of the converted total.
TEST(ChargeInvoice, TheLargestLineTakesTheCurrencyRounding) {
  fixture::RunCompany run(std::string(charge_invoice_company) +
                              "table slinvc.m\ntable slinve.m\ntable slitemc.m\ntable sliteme.m\n"
                              "table slitemg.m\ntable slinvg.m\n",
                          "charge_invoice", {"DA0417", "DA0659", "DA0766"});
  charge_work_table work;
  charge_work_create(&work);
  ASSERT_GE(work.handle, 0);
  // Ten charges of 10.00 fill page 1, which puts the larger one alone on page 2.
  charge_invoice_work_row(work.handle, "AA", 10);
  charge_work_rec larger{};
  std::snprintf(larger.key, sizeof larger.key, "BB");
  std::snprintf(larger.nominal[0], sizeof larger.nominal[0], "10-4000-20");
  std::snprintf(larger.kind[0], sizeof larger.kind[0], "G");
  larger.amount[0] = 20.0;
  ASSERT_EQ(dbi_write(work.handle, &larger, sizeof larger, 0), 0);
  convert_to_usd_at_three();
  slcust_rec customer{};
  std::snprintf(customer.customer, sizeof customer.customer, "C1");
  std::snprintf(customer.currency, sizeof customer.currency, "USD");
  // The total converts to 120.00 / 3 = 40.00, but the lines converted singly give 10 x 3.33 + 6.67
  // = 39.97. The missing 0.03 has to go to one line, or the lines would not add up to the invoice.
  charge_invoice_call call = charges_call(work.handle, &customer, 120.0, "INV0001");
  std::string invoice_no;
  ASSERT_EQ(raise_charge_invoice(call, &invoice_no), -1) << fixture::system_log_text();
  slinv_rec page{};
  ASSERT_TRUE(fixture::read_row(run.file("sl/slinv.m"), "CHGB01C1      OP/I000001/001  ", &page, sizeof page));
  EXPECT_DOUBLE_EQ(page.foreign_amount, 40.0);
  EXPECT_DOUBLE_EQ(page.foreign_value[0], 3.33) << "a smaller line keeps its own conversion";
  EXPECT_DOUBLE_EQ(page.value[0], 10.0);
  ASSERT_TRUE(fixture::read_row(run.file("sl/slinv.m"), "CHGB01C1      OP/I000001/002  ", &page, sizeof page));
  EXPECT_DOUBLE_EQ(page.foreign_value[0], 6.70) << "6.67 and the 0.03 the lines lack of 40.00";
  // The rounding touches only the currency value; the base value stays as charged.
  EXPECT_DOUBLE_EQ(page.value[0], 20.0);
  charge_work_drop(&work);
}

// The charges the letters include are those of payment types whose charge
// indicator is "I" ("AA" here, not "CC"): the item keeps the others
// outstanding; in the customer's currency its own outstanding goes down by
// the included charges converted.
TEST(ChargeInvoice, TheItemIsSettledByTheChargesOfTypesThatIncludeThem) {
  struct settling {
    bool in_currency;
    // What the item still has outstanding after 20.00 of the 30.00 is taken off: 10.00 in the base
    // currency. In USD it is 30.00 / 3 = 10.00 less 20.00 / 3 = 6.67, which leaves 3.33.
    double base_left, currency_left;
  };
  for (const settling& c : {settling{false, 10.0, 10.0}, settling{true, 10.0, 3.33}}) {
    SCOPED_TRACE(c.in_currency ? "in USD" : "in the base currency");
    fixture::RunCompany run(std::string(charge_invoice_company) +
                                (c.in_currency ? "table slinvc.m\ntable slinve.m\ntable slitemc.m\ntable sliteme.m\n"
                                                 "table slitemg.m\ntable slinvg.m\n"
                                               : ""),
                            "charge_invoice",
                            c.in_currency ? std::vector<std::string>{"DA0417", "DA0659", "DA0766"}
                                          : std::vector<std::string>{});
    charge_work_table work;
    charge_work_create(&work);
    ASSERT_GE(work.handle, 0);
    charge_invoice_work_row(work.handle, "AA", 2);
    // Type CC has the indicator "E", so its 10.00 is on the invoice but stays to be paid.
    charge_invoice_work_row(work.handle, "CC", 1);
    // Cleared on both passes: the base currency pass would otherwise run with the USD conversion
    // left by an earlier test.
    current_conversion = currency_conversion{};
    slcust_rec customer{};
    std::snprintf(customer.customer, sizeof customer.customer, "C1");
    if (c.in_currency) {
      convert_to_usd_at_three();
      std::snprintf(customer.currency, sizeof customer.currency, "USD");
    }
    charge_invoice_call call = charges_call(work.handle, &customer, 30.0, "INV0001");
    std::string invoice_no;
    ASSERT_EQ(raise_charge_invoice(call, &invoice_no), -1) << fixture::system_log_text();
    slitem_rec item{};
    ASSERT_TRUE(fixture::read_row(run.file("sl/slitem.m"), "C1      OP/I000001", &item, sizeof item));
    // Part of the amount is left, so the item stays open; in the first test, where nothing was
    // left, it was "C".
    EXPECT_STREQ(item.open_indicator, "O");
    EXPECT_DOUBLE_EQ(item.original_amount, c.base_left) << "the 20.00 of type AA taken off";
    EXPECT_DOUBLE_EQ(item.outstanding_amount, c.currency_left);
    charge_work_drop(&work);
  }
}
