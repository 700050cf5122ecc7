// The release's credit check: settlement shares, ageing of invoices against
// the cut-off, the limit compared rounded, the other open orders.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/cyclor/rows/order_header.h"
#include "src/release/backorders/stopped_orders/release_credit_check.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// Customer C1 with 300 of other open orders (the order's 100 among them);
// an invoice `gross` gross and outstanding with a settlement discount of 16,
// dated `dated`; a credit note of -50 dated long ago.
std::string ledger(double gross, const char* dated) {
  char text[1024];
  std::snprintf(text, sizeof text, R"(
table slcust.m
row
customer "C1"
order_balance 300.0
table slitem.m
row
account "C1"
reference "INV1"
invoice_date "%s"
due_date "%s"
item_type "INV"
original_amount %f
outstanding_amount %f
settlement_discount 16.0
open_indicator "O"
row
account "C1"
reference "CRN1"
invoice_date "01/01/90"
due_date "01/01/90"
item_type "CRN"
outstanding_amount -50.0
open_indicator "O"
row
account "C1"
reference "INV0"
invoice_date "01/01/90"
due_date "01/01/90"
item_type "INV"
outstanding_amount 999.0
open_indicator "P"
)",
                dated, dated, gross, gross);
  return text;
}

}  // namespace

TEST(ReleaseCreditCheck, LimitAgeAndSettlement) {
  const long cutoff = datchk("10/01/25");
  const struct {
    double gross;
    const char* dated;
    bool settlement_off, outstanding_orders;
    double limit;
    bool over;
  } cases[] = {
      // 800 - 50 + 100 = 850 against a limit of 850: equal is not over.
      {800, "10/01/25", false, false, 850, false},
      {800, "10/01/25", false, false, 849.99, true},
      // Settlement share 16 off: 784 - 50 + 100 = 834.
      {800, "10/01/25", true, false, 834, false},
      {800, "10/01/25", true, false, 833.99, true},
      // One day before the cut-off: over whatever the limit.
      {800, "09/01/25", false, false, 100000, true},
      // Limit 0 checks the age only.
      {800, "10/01/25", false, false, 0, false},
      // The other open orders: 850 + 200.
      {800, "10/01/25", false, true, 1050, false},
      {800, "10/01/25", false, true, 1049, true},
  };
  for (const auto& c : cases) {
    fixture::RunCompany company(ledger(c.gross, c.dated), "release_credit");
    release_credit_settings settings;
    settings.cutoff_day = cutoff;
    settings.settlement_off = c.settlement_off;
    settings.outstanding_orders = c.outstanding_orders;
    ophead_rec header{};
    set_row_text(header.customer, "C1      ");
    EXPECT_EQ(release_credit_check(header, c.limit, 100, settings), c.over)
        << c.dated << " limit " << c.limit << " settlement " << c.settlement_off;
  }
}

// A customer in another currency: the balance (750 of items) and the limit
// are brought into it from the base, the same with dated conversions and
// with the rate read on its own, so the order's 100 is added in one
// currency. "*" 2: base amount = foreign amount x 2.
TEST(ReleaseCreditCheck, AForeignCustomerIsCheckedInTheirCurrency) {
  const long cutoff = datchk("10/01/25");
  const struct {
    char rate_operator;
    double limit;  // in the base currency
    bool over;
  } cases[] = {
      {'*', 940, true},    // 375 + 100 = 475 against 470
      {'*', 960, false},   // against 480
      {'/', 780, true},    // 1500 + 100 = 1600 against 1560
      {'/', 800, false},   // against 1600
  };
  for (const auto& c : cases) {
    for (const bool dated : {false, true}) {
      std::string text = std::string(ledger_currency) + "row\n  0 \"GBP25USD01\"\n  11 \"US Dollar\"\n  43 \"" +
                         c.rate_operator + "\"\n  79 2\ntable cerate.m\nrow\n  0 \"GBP25USD01\"\n  21 2.0\n" +
                         ledger(800, "10/01/25");
      text.replace(text.find("order_balance 300.0"), 19, "order_balance 300.0\ncurrency \"USD\"");
      fixture::RunCompany company(text, "release_credit_currency", dated ? std::vector<std::string>{"DA0659"}
                                                                          : std::vector<std::string>{});
      release_credit_settings settings;
      settings.cutoff_day = cutoff;
      settings.dated_conversion = dated;
      std::snprintf(settings.year, sizeof settings.year, "25");
      std::snprintf(settings.currency_type, sizeof settings.currency_type, "01");
      std::snprintf(settings.base_currency, sizeof settings.base_currency, "GBP");
      std::snprintf(settings.period, sizeof settings.period, "01");
      settings.interactive = false;
      ophead_rec header{};
      set_row_text(header.customer, "C1      ");
      EXPECT_EQ(release_credit_check(header, c.limit, 100, settings), c.over)
          << c.rate_operator << " limit " << c.limit << (dated ? " DA0659" : " rate");
    }
  }
}

// A customer or ledger items that cannot be read are no answer: the order's
// document fails (and the answer is over credit) rather than the check
// passing on a balance of nothing.
TEST(ReleaseCreditCheck, AnUnreadableLedgerFailsTheOrder) {
  for (const char* table : {"sl/slcust.m", "sl/slitem.m"}) {
    SCOPED_TRACE(table);
    fixture::RunCompany company(ledger(800, "10/01/25"), "release_credit_unreadable");
    FileCloseAll();
    EXPECT_TRUE(fixture::damage_table(company.file(table)));
    release_credit_settings settings;
    settings.cutoff_day = datchk("10/01/25");
    ophead_rec header{};
    set_row_text(header.customer, "C1      ");
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_TRUE(release_credit_check(header, 100000, 100, settings));
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
  }
}

// No rate for a foreign customer: the check goes on with the amounts as they
// are, and the pop-up that says so waits for the end of the order's
// transaction rather than standing while its rows are held.
TEST(ReleaseCreditCheck, AMissingRateIsToldOnceTheOrdersTransactionEnds) {
  std::string text = ledger(800, "10/01/25");
  text.replace(text.find("order_balance 300.0"), 19, "order_balance 300.0\ncurrency \"USD\"");
  fixture::RunCompany company(std::string(ledger_currency) + text, "release_credit_no_rate");
  company.script("<ENTER>\n");
  release_credit_settings settings;
  settings.cutoff_day = datchk("10/01/25");
  std::snprintf(settings.year, sizeof settings.year, "25");
  std::snprintf(settings.currency_type, sizeof settings.currency_type, "01");
  std::snprintf(settings.base_currency, sizeof settings.base_currency, "GBP");
  std::snprintf(settings.period, sizeof settings.period, "01");
  ophead_rec header{};
  set_row_text(header.customer, "C1      ");
  ASSERT_EQ(dbi_beginx(), 0);
  // 800 - 50 + 100 unconverted against 850.
  EXPECT_FALSE(release_credit_check(header, 850, 100, settings));
  EXPECT_EQ(company.capture().find("No exchange rate"), std::string::npos) << company.capture();
  dbi_abortx();
  EXPECT_NE(company.capture().find("No exchange rate"), std::string::npos) << company.capture();
}
