// The credit check of invoice entry: the limit against the ledger balance,
// the document and the open orders, the special limits, and the overdue
// items by amount and age.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/values/dates.h"
#include "src/cyclor/rows/order_header.h"
#include "src/orderentry/invoice/invoice_credit_check.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// BAL: one open invoice of 500 (not yet due), 100 of open orders, and a
// closed invoice that never counts. C1: 7 of open orders. OLD40 and OLD100: an invoice of 0.40 and
// one of 1.00 due on 01/01/25. EDGE: an invoice due on 01/03/25.
constexpr std::string_view customers = R"(
table slcust.m
row
  customer "BAL"
  order_balance 100.0
row
  customer "OLD40"
row
  customer "OLD100"
row
  customer "EDGE"
row
  customer "C1"
  order_balance 7.0
table slitem.m
row
  account "BAL"
  reference "I1"
  invoice_date "01/05/25"
  due_date "01/06/25"
  item_type "INV"
  original_amount 500.0
  outstanding_amount 500.0
  open_indicator "O"
row
  account "BAL"
  reference "I0"
  due_date "01/01/20"
  item_type "INV"
  original_amount 900.0
  outstanding_amount 900.0
  open_indicator "C"
row
  account "OLD40"
  reference "I1"
  due_date "01/01/25"
  item_type "INV"
  original_amount 0.4
  outstanding_amount 0.4
  open_indicator "O"
row
  account "OLD100"
  reference "I1"
  due_date "01/01/25"
  item_type "INV"
  original_amount 1.0
  outstanding_amount 1.0
  open_indicator "O"
row
  account "EDGE"
  reference "I1"
  due_date "01/03/25"
  item_type "INV"
  original_amount 5.0
  outstanding_amount 5.0
  open_indicator "O"
)";

struct Case {
  const char* name;
  const char* customer;
  double limit;
  double total;
  bool check_on;
  bool outstanding_orders;
  double counted;
  const char* overdue_from;  // items due before this date are overdue
  bool over;
  double ledger;
};

TEST(InvoiceCreditCheck, LimitBalancesAndOverdueItems) {
  const fixture::RunCompany company(customers, "invoice-credit");
  const Case cases[] = {
      {"within the limit", "BAL", 800, 300, true, false, 0, "01/02/25", false, 500},
      {"a cent over", "BAL", 800, 300.01, true, false, 0, "01/02/25", true, 500},
      {"check off never stops", "BAL", 800, 900, false, false, 0, "01/02/25", false, 500},
      {"stopped account", "BAL", -1, 0, true, false, 0, "01/02/25", true, 500},
      {"stopped, check off", "BAL", -1, 0, false, false, 0, "01/02/25", false, 500},
      {"no credit check reads no items", "BAL", -2, 10000, true, false, 0, "01/02/25", false, 0},
      {"limit 0 is no amount limit", "BAL", 0, 10000, true, false, 0, "01/02/25", false, 500},
      {"limit 0 still stops on overdue", "OLD100", 0, 0, true, false, 0, "01/02/25", true, 1},
      {"open orders count", "BAL", 899.99, 300, true, true, 0, "01/02/25", true, 500},
      {"counted value comes off the orders", "BAL", 899.99, 300, true, true, 0.01, "01/02/25", false, 500},
      {"overdue below one unit", "OLD40", 800, 0, true, false, 0, "01/02/25", false, 0.4},
      {"overdue of one unit", "OLD100", 800, 0, true, false, 0, "01/02/25", true, 1},
      {"due on the threshold day", "EDGE", 800, 0, true, false, 0, "01/03/25", false, 5},
      {"due a day before it", "EDGE", 800, 0, true, false, 0, "02/03/25", true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ophead_rec header{};
    std::snprintf(header.customer, sizeof header.customer, "%-8.8s", c.customer);
    std::snprintf(header.customer_stat, sizeof header.customer_stat, "%-8.8s", c.customer);
    header.customer_amount = c.limit;
    invoice_credit_rules rules;
    rules.outstanding_orders = c.outstanding_orders;
    rules.overdue_before = datchk(c.overdue_from);
    invoice_credit_request request;
    request.header = &header;
    request.document_total = c.total;
    request.counted_value = c.counted;
    request.check_on = c.check_on;
    const invoice_credit_result result = credit_check(rules, request);
    EXPECT_EQ(result.over, c.over);
    EXPECT_DOUBLE_EQ(result.ledger_balance, c.ledger);
  }
}

TEST(InvoiceCreditCheck, OrderBalanceOfTheStatisticalCustomerWhenAsked) {
  const fixture::RunCompany company(customers, "invoice-credit-stat");
  ophead_rec header{};
  std::snprintf(header.customer, sizeof header.customer, "%-8.8s", "C1");
  std::snprintf(header.customer_stat, sizeof header.customer_stat, "%-8.8s", "BAL");
  header.customer_amount = 1000;
  invoice_credit_request request;
  request.header = &header;
  request.counted_value = 2;
  invoice_credit_rules rules;
  EXPECT_DOUBLE_EQ(credit_check(rules, request).order_balance, 5);
  rules.statistical_orders = true;
  EXPECT_DOUBLE_EQ(credit_check(rules, request).order_balance, 98);
  request.exclude_current = true;
  EXPECT_DOUBLE_EQ(credit_check(rules, request).order_balance, 100);
}

// A customer row that cannot be read (its table's file damaged) is not
// taken for a customer without open orders: the check gives no credit,
// unless the limit says no check.
TEST(InvoiceCreditCheck, ACustomerThatCannotBeReadGivesNoCredit) {
  const std::string items = std::string(customers).substr(std::string(customers).find("table slitem.m"));
  const fixture::RunCompany company(items, "invoice-credit-unreadable");
  ASSERT_TRUE(fixture::damage_table(company.file("sl/slcust.m")));
  const struct {
    double limit;
    bool over;
  } cases[] = {{10000, true}, {0, true}, {-2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    ophead_rec header{};
    std::snprintf(header.customer, sizeof header.customer, "%-8.8s", "BAL");
    std::snprintf(header.customer_stat, sizeof header.customer_stat, "%-8.8s", "BAL");
    header.customer_amount = c.limit;
    invoice_credit_request request;
    request.header = &header;
    request.check_on = true;
    EXPECT_EQ(credit_check(invoice_credit_rules{}, request).over, c.over);
  }
}

}  // namespace
