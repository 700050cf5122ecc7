// The release's credit check: settlement shares, ageing of invoices against
// the cut-off, the limit compared rounded, the other open orders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/dates.h"
#include "src/cyclor/rows/order_header.h"
#include "src/release/backorders/stopped_orders/release_credit_check.h"
#include "tools/run_company.h"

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
