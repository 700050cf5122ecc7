// The customer routines of order headers: the order balance kept by first
// and later updates (credit notes subtracting), and the credit display's
// verdict at and over the limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_locks.h"
#include "src/orderentry/credit/order_balance.h"
#include "src/orderentry/invoice/customer_position/customer_order_balance.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// C1 has 10 of open orders and one open invoice of 60; ORD1 is its order.
constexpr std::string_view customers = R"(
table slcust.m
row
  customer "C1"
  alpha "EIGHTCHR"
  order_balance 10.0
table slitem.m
row
  account "C1"
  reference "I1"
  due_date "01/06/25"
  item_type "INV"
  original_amount 60.0
  outstanding_amount 60.0
  open_indicator "O"
table ophead.m
row
  order_no "ORD1"
  customer "C1"
  cust_alpha "FIRST"
  32 "First Customer"
)";

double balance() {
  slcust_rec customer{};
  EXPECT_EQ(FileGetRow(slcust_file_no, 1, "C1      ", &customer, nullptr, 0, 0), 1);
  return customer.order_balance;
}

ophead_rec order_of_c1(double limit) {
  ophead_rec header{};
  std::snprintf(header.customer, sizeof header.customer, "%-8.8s", "C1");
  std::snprintf(header.customer_stat, sizeof header.customer_stat, "%-8.8s", "C1");
  header.customer_amount = limit;
  return header;
}

}  // namespace

TEST(CustomerOrderBalance, FirstUpdateAddsTheValueLaterOnesTheChange) {
  const fixture::RunCompany company(customers, "order-balance");
  ophead_rec header = order_of_c1(0);
  slcust_rec customer{};
  int handle = -1;
  int first = 1;
  customer_order_balance_update("sl/", &handle, &customer, &header, &first, 50, 0);
  EXPECT_EQ(first, 0);
  EXPECT_DOUBLE_EQ(balance(), 60);
  customer_order_balance_update("sl/", &handle, &customer, &header, &first, 70, 50);
  EXPECT_DOUBLE_EQ(balance(), 80);
  first = 1;
  customer_order_balance_adjust(&header, &customer, "sl/", &handle, 1, &first, 30, 0);
  EXPECT_DOUBLE_EQ(balance(), 50);
  customer_order_balance_adjust(&header, &customer, "sl/", &handle, 1, &first, 40, 30);
  EXPECT_DOUBLE_EQ(balance(), 40);
  EXPECT_EQ(handle, -1);
}

// Another user holds C1 past the lock-wait bound of an unattended run: the
// update gives up without changing the balance and closes its table.
TEST(CustomerOrderBalance, AHeldCustomerIsWaitedForWithinTheBound) {
  const fixture::RunCompany company(customers, "order-balance-held");
  ophead_rec header = order_of_c1(0);
  slcust_rec customer{};
  int handle = -1;
  int first = 1;
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("sl/slcust.m"), "C1      ", [&] {
    customer_order_balance_update("sl/", &handle, &customer, &header, &first, 50, 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(handle, -1);
  EXPECT_DOUBLE_EQ(balance(), 10);
  customer_order_balance_update("sl/", &handle, &customer, &header, &first, 50, 0);
  EXPECT_DOUBLE_EQ(balance(), 60);
}

// The balance changed inside a document's transaction at a terminal: a
// customer another user holds is waited for within the bound, asking
// nothing, and then fails the transaction. A pop-up once waited for a key
// while the transaction held its rows.
TEST(CustomerOrderBalance, AHeldCustomerInsideADocumentAsksNothing) {
  fixture::RunCompany company(customers, "order-balance-held-document");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  bool added = true;
  const char* failed = nullptr;
  fixture::while_row_held_elsewhere(company.file("sl/slcust.m"), "C1      ", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    added = order_balance_add(FileHandle(slcust_file_no, 2), "C1", 5);
    failed = dbi_failedx();
    EXPECT_LT(dbi_commitx(), 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_FALSE(added);
  EXPECT_NE(failed, nullptr);
  EXPECT_EQ(company.capture().find("is in use by another user"), std::string::npos) << company.capture();
  EXPECT_DOUBLE_EQ(balance(), 10);
}

TEST(CustomerOrderBalance, CreditDisplayStopsOnlyOverTheLimit) {
  const fixture::RunCompany company(customers, "credit-display");
  openform("main");
  struct Case {
    double limit;
    double new_value;
    int check_switch;
    int verdict;
    const char* directory = "sl/";
    double items = 60;
  };
  const Case cases[] = {
      {100, 40, -1, 0},     // items 60 + 40: exactly the limit
      {100, 40.01, -1, -1},
      {100, 500, 0, 0},     // not checked
      {-1, 0, -1, -1},      // stopped
      {-2, 500, -1, 0, "sl/", 0},  // no credit check
      // No tables in the directory: only a stopped account stops.
      {-1, 0, -1, -1, "none/", 0},
      {100, 500, -1, 0, "none/", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.new_value) + " " + c.directory);
    ophead_rec header = order_of_c1(c.limit);
    slcust_rec customer{};
    slitem_rec item{};
    int customer_handle = -1, item_handle = -1, verdict = 7;
    double items = -1;
    long day = 0;
    char key[121] = "", limit[32] = "", items_text[32] = "", orders[32] = "";
    customer_credit_display(c.directory, &customer_handle, &header, &customer, 0, &verdict, &items, c.check_switch,
                            &item_handle, key, &day, datchk("01/01/25"), limit, items_text, orders, "%20.2f", 0,
                            c.new_value, &item, "D");
    EXPECT_EQ(verdict, c.verdict);
    EXPECT_DOUBLE_EQ(items, c.items);
    EXPECT_EQ(customer_handle, -1);
    EXPECT_EQ(item_handle, -1);
  }
}

TEST(CustomerOrderBalance, NoCustomerChosenBlanksANewOrderAndRestoresAnExistingOne) {
  // The look-up is left with F1 twice.
  const fixture::RunCompany company(customers, "customer-entry", {}, "<F1>\n<F1>\n");
  openform("main");
  slcust_rec customer{};
  int marker = 0, result = -1;
  ophead_rec fresh{};
  std::snprintf(fresh.customer, sizeof fresh.customer, "C9");
  std::snprintf(fresh.address[0], sizeof fresh.address[0], "Typed name");
  const int customers_handle = FileHandle(slcust_file_no, 1);
  const int headers = FileHandle(ophead_file, 1);
  header_customer_entry(&marker, &fresh, headers, customers_handle, &customer, 0, "NEW1", &result);
  EXPECT_EQ(marker, -1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(std::string(fresh.customer), "        ");
  EXPECT_EQ(std::string(fresh.address[0]), "");

  ophead_rec existing{};
  std::snprintf(existing.customer, sizeof existing.customer, "C9");
  header_customer_entry(&marker, &existing, headers, customers_handle, &customer, -1, "ORD1", &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(std::string(existing.customer), "C1      ");
  EXPECT_EQ(std::string(existing.address[0]), "First Customer");
}

TEST(CustomerOrderBalance, AChosenCustomerGivesItsAlphaCodeOnlyToAHeaderWithout) {
  struct Case {
    const char* alpha;
    const char* expected;
  };
  for (const Case& c : {Case{"", "EIGHTCHR"}, Case{"KEPT", "KEPT"}}) {
    SCOPED_TRACE(c.alpha);
    // The code order, then F9 on C1.
    const fixture::RunCompany company(customers, "customer-chosen", {}, "<ENTER>\n<F9>\n");
    openform("main");
    slcust_rec customer{};
    int marker = 0, result = -1;
    ophead_rec header{};
    std::snprintf(header.customer, sizeof header.customer, "C1");
    std::snprintf(header.cust_alpha, sizeof header.cust_alpha, "%s", c.alpha);
    header_customer_entry(&marker, &header, FileHandle(ophead_file, 1), FileHandle(slcust_file_no, 1), &customer,
                          0, "NEW1", &result);
    EXPECT_EQ(result, 0) << company.capture();
    EXPECT_EQ(std::string(header.customer), "C1      ");
    EXPECT_EQ(std::string(header.cust_alpha), c.expected);
  }
}
