// The customer credit position: order balance, ledger balance of open items,
// the oldest item's day, and the over-limit answer.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/values/dates.h"
#include "src/cyclor/oi/oi_credit_check.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/datafile/access/file_open.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// CUST01 has 30 of open orders and three open items: an invoice of 40 due
// 15/01/25, a payment of -10 and a closed invoice of 500. STAT01 is a
// statement account with 70 of open orders.
constexpr std::string_view kCreditCustomers = R"(
table slcust.m
row
  customer "CUST01"
  name "First Customer"
  credit_limit 100.0
  order_balance 30.0
row
  customer "STAT01"
  name "Statement Account"
  order_balance 70.0
table slitem.m
row
  account "CUST01"
  reference "INV1"
  invoice_date "01/12/24"
  due_date "15/01/25"
  item_type "INV"
  original_amount 40.0
  outstanding_amount 40.0
  open_indicator "O"
row
  account "CUST01"
  reference "PAY1"
  due_date "20/01/25"
  item_type "PAY"
  outstanding_amount -10.0
  open_indicator "O"
row
  account "CUST01"
  reference "INV0"
  due_date "01/01/20"
  item_type "INV"
  outstanding_amount 500.0
  open_indicator "C"
)";

struct Position {
  int over_limit = -7;
  double ledger = -7;
  long last_day = 0;
  std::string limit_text, ledger_text, order_text;
  double saved_orders = -7, saved_ledger = -7;
};

ophead_rec order_of(const char* customer, double limit, const char* statement = "") {
  ophead_rec header{};
  std::snprintf(header.customer, sizeof header.customer, "%-8.8s", customer);
  std::snprintf(header.customer_stat, sizeof header.customer_stat, "%-8.8s",
                statement[0] ? statement : customer);
  header.customer_amount = limit;
  return header;
}

Position check(ophead_rec header, double counted, int check_switch, long oldest_day,
               double new_value, int include_orders = 0, int statement_switch = 0,
               const char* before = "", const char* dating = "D") {
  Position result;
  slcust_rec customer{};
  slitem_rec item{};
  char key[121] = {};
  char limit[32] = {}, ledger[32] = {}, orders[32] = {};
  oi_saved_amounts(nullptr, nullptr, 0);
  EXPECT_EQ(oi_credit_check(FileHandle(slcust_file_no, 1), &header, &customer, counted,
                            &result.over_limit, &result.ledger, check_switch,
                            FileHandle(slitem_file_no, 1), key, &result.last_day, oldest_day, limit,
                            ledger, orders, "%10.2f", include_orders, new_value, &item, dating,
                            statement_switch, before),
            0);
  result.limit_text = limit;
  result.ledger_text = ledger;
  result.order_text = orders;
  oi_saved_amounts(&result.saved_orders, &result.saved_ledger, 1);
  return result;
}

const long kLongAgo = datchk("01/01/20");

}  // namespace

TEST(CreditCheck, LedgerBalanceOfOpenItemsAndTheFiguresShown) {
  fixture::RunCompany company(kCreditCustomers, "credit-balance");
  const Position p = check(order_of("CUST01", 100), 0, -1, kLongAgo, 20);
  EXPECT_DOUBLE_EQ(p.ledger, 30);  // 40 - 10; the closed item is filtered out
  EXPECT_EQ(p.over_limit, 0);
  EXPECT_EQ(p.last_day, datchk("15/01/25"));  // only invoices are dated
  EXPECT_EQ(p.limit_text, "    100.00");
  EXPECT_EQ(p.ledger_text, "     30.00");
  EXPECT_EQ(p.order_text, "     30.00");
  EXPECT_DOUBLE_EQ(p.saved_orders, 30);
  EXPECT_DOUBLE_EQ(p.saved_ledger, 30);
}

TEST(CreditCheck, OverLimitCases) {
  fixture::RunCompany company(kCreditCustomers, "credit-limit");
  const struct {
    const char* name;
    double limit;
    int check_switch;
    double new_value;
    int include_orders;
    long oldest_day;
    int over;
  } cases[] = {
      {"within the limit", 100, -1, 70, 0, kLongAgo, 0},
      {"ledger and order above the limit", 100, -1, 70.01, 0, kLongAgo, 1},
      {"open orders counted when asked", 100, -1, 50, -1, kLongAgo, 1},
      {"only shown without the check switch", 100, 0, 500, -1, datchk("01/06/25"), 0},
      {"stopped account", -1, -1, 0, 0, kLongAgo, 1},
      {"limit 0 never over on amounts", 0, -1, 1000, -1, kLongAgo, 0},
      {"limit 0 still over on an old item", 0, -1, 0, 0, datchk("01/06/25"), 1},
      {"an item before the oldest day allowed", 1000, -1, 0, 0, datchk("16/01/25"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check(order_of("CUST01", c.limit), 0, c.check_switch, c.oldest_day, c.new_value,
                    c.include_orders)
                  .over_limit,
              c.over);
  }
}

TEST(CreditCheck, NoCreditCheckReadsNoItems) {
  fixture::RunCompany company(kCreditCustomers, "credit-none");
  const Position p = check(order_of("CUST01", -2), 0, -1, datchk("01/06/25"), 1e6, -1);
  EXPECT_EQ(p.over_limit, 0);
  EXPECT_DOUBLE_EQ(p.ledger, 0);
  EXPECT_EQ(p.last_day, 0);
  EXPECT_DOUBLE_EQ(p.saved_orders, 0);  // the saved amounts are cleared
  EXPECT_EQ(p.limit_text, "");
}

TEST(CreditCheck, OrderBalanceByAccount) {
  fixture::RunCompany company(kCreditCustomers, "credit-orders");
  // The order's own value comes off when it is already in the balance.
  EXPECT_DOUBLE_EQ(check(order_of("CUST01", 100), 12, 0, kLongAgo, 0).saved_orders, 18);
  EXPECT_DOUBLE_EQ(check(order_of("CUST01", 100), 12, 0, kLongAgo, 0, 0, 0, "CUST01").saved_orders,
                   18);
  // An order moved from another customer is not in this one's balance yet.
  EXPECT_DOUBLE_EQ(check(order_of("CUST01", 100), 12, 0, kLongAgo, 0, 0, 0, "OTHER").saved_orders,
                   30);
  // The statement account's balance when the statement switch is set.
  EXPECT_DOUBLE_EQ(check(order_of("CUST01", 100, "STAT01"), 0, 0, kLongAgo, 0, 0, -1).saved_orders,
                   70);
  EXPECT_DOUBLE_EQ(check(order_of("CUST01", 100, "STAT01"), 0, 0, kLongAgo, 0, 0, 0).saved_orders,
                   30);
  // A missing customer has no order balance.
  EXPECT_DOUBLE_EQ(check(order_of("NOBODY", 100), 0, 0, kLongAgo, 0).saved_orders, 0);
}

// A customer that cannot be read (its table's file damaged) is not taken for
// one without open orders, as a missing customer is (within the limit here):
// the order is held.
TEST(CreditCheck, ACustomerThatCannotBeReadHoldsTheOrder) {
  fixture::RunCompany company(kCreditCustomers, "credit-unreadable");
  ASSERT_TRUE(fixture::damage_table(company.file("sl/slcust.m")));
  EXPECT_EQ(check(order_of("NOBODY", 100), 0, -1, kLongAgo, 20).over_limit, 1);
  EXPECT_EQ(check(order_of("CUST01", 100), 0, -1, kLongAgo, 20).over_limit, 1);
  EXPECT_EQ(check(order_of("CUST01", -2), 0, -1, kLongAgo, 20).over_limit, 0);  // no credit check
  EXPECT_EQ(check(order_of("CUST01", 100), 0, 0, kLongAgo, 20).over_limit, 0);  // shown only
}

TEST(CreditCheck, SettlementDiscountAndSmallItems) {
  fixture::RunCompany company(R"(
system OPSLCRED "YES"
table slcust.m
row
  customer "CUST02"
  credit_limit 500.0
table slitem.m
row
  account "CUST02"
  reference "INV1"
  due_date "01/01/21"
  item_type "INV"
  original_amount 100.0
  outstanding_amount 100.0
  settlement_discount 2.0
  open_indicator "O"
row
  account "CUST02"
  reference "INV2"
  due_date "01/01/20"
  item_type "INV"
  original_amount 0.4
  outstanding_amount 0.4
  open_indicator "O"
)",
                         "credit-settlement");
  const Position p = check(order_of("CUST02", 500), 0, -1, datchk("01/06/20"), 0);
  EXPECT_NEAR(p.ledger, 98.4, 1e-9);
  // The 0.40 item is counted but not dated, so its old date stops nothing.
  EXPECT_EQ(p.last_day, datchk("01/01/21"));
  EXPECT_EQ(p.over_limit, 0);
}
