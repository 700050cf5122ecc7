// The customer's order balance as orders are stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "src/cyclor/oi/oi_customer_balance.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr std::string_view kCustomers = R"(
table slcust.m
row
  customer "CUST01"
  order_balance 10.0
row
  customer "STAT01"
  order_balance 500.0
)";

double balance_of(const char* account) {
  slcust_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", account);
  EXPECT_GE(ARead(FileHandle(slcust_file_no, 1), 1, key, 1, 0, &row, sizeof row), 0);
  return row.order_balance;
}

ophead_rec oi_customer_balance_order_of(const char* customer, const char* statement) {
  ophead_rec header{};
  std::snprintf(header.customer, sizeof header.customer, "%-8.8s", customer);
  std::snprintf(header.customer_stat, sizeof header.customer_stat, "%-8.8s", statement);
  return header;
}

}  // namespace

TEST(CustomerBalance, FirstStoreAddsTheValueThenOnlyTheChange) {
  fixture::RunCompany company(kCustomers, "balance-order");
  const int handle = FileHandle(slcust_file_no, 2);
  ophead_rec header = oi_customer_balance_order_of("CUST01", "");
  slcust_rec customer{};
  int first_time = -1;
  oi_customer_balance(handle, &customer, &header, &first_time, 100, 0, 0);
  EXPECT_EQ(first_time, 0);
  EXPECT_DOUBLE_EQ(balance_of("CUST01"), 110);
  oi_customer_balance(handle, &customer, &header, &first_time, 120, 100, 0);
  EXPECT_DOUBLE_EQ(balance_of("CUST01"), 130);
  EXPECT_DOUBLE_EQ(customer.order_balance, 130);  // the buffer holds the customer again
}

TEST(CustomerBalance, CreditNotesLowerTheBalance) {
  fixture::RunCompany company(kCustomers, "balance-credit");
  const int handle = FileHandle(slcust_file_no, 2);
  ophead_rec header = oi_customer_balance_order_of("CUST01", "");
  slcust_rec customer{};
  int first_time = -1;
  oi_customer_balance_credit(&header, &customer, handle, 1, &first_time, 50, 0, 0);
  EXPECT_DOUBLE_EQ(balance_of("CUST01"), -40);
  oi_customer_balance_credit(&header, &customer, handle, 0, &first_time, 80, 50, 0);
  EXPECT_DOUBLE_EQ(balance_of("CUST01"), -10);
}

TEST(CustomerBalance, StatementAccountWhenAsked) {
  fixture::RunCompany company(kCustomers, "balance-statement");
  const int handle = FileHandle(slcust_file_no, 2);
  ophead_rec header = oi_customer_balance_order_of("CUST01", "STAT01");
  slcust_rec customer{};
  int first_time = -1;
  oi_customer_balance(handle, &customer, &header, &first_time, 25, 0, 1);
  EXPECT_DOUBLE_EQ(balance_of("STAT01"), 525);
  EXPECT_DOUBLE_EQ(balance_of("CUST01"), 10);
  EXPECT_EQ(std::string(customer.customer, 6), "CUST01");  // the ordering customer read back
  first_time = -1;
  oi_customer_balance(handle, &customer, &header, &first_time, 25, 0, 0);
  EXPECT_DOUBLE_EQ(balance_of("CUST01"), 35);
  // A missing account changes nothing.
  ophead_rec nobody = oi_customer_balance_order_of("NOBODY", "");
  first_time = -1;
  oi_customer_balance(handle, &customer, &nobody, &first_time, 25, 0, 0);
  EXPECT_EQ(first_time, -1);
}

// An account row that cannot be read does not leave the order's value out of
// the balance unnoticed, in either routine: the document in hand fails (the
// storage layer marks an open transaction so itself), and with none open the
// run's log says which balance was not kept.
TEST(CustomerBalance, UnreadableAccountIsNotPassedOver) {
  fixture::RunCompany company(kCustomers, "balance-damaged");
  ASSERT_EQ(fixture::damage_rows(company.file("sl/slcust.m"), "WHERE k1 = CAST('CUST01  ' AS BLOB)"), 1);
  const int handle = FileHandle(slcust_file_no, 2);
  ophead_rec header = oi_customer_balance_order_of("CUST01", "");
  slcust_rec customer{};
  int first_time = -1;
  const std::function<void()> stores[] = {
      [&] { oi_customer_balance(handle, &customer, &header, &first_time, 100, 0, 0); },
      [&] { oi_customer_balance_credit(&header, &customer, handle, 1, &first_time, 50, 0, 0); },
  };
  std::size_t told = 0;
  for (const auto& store : stores) {
    store();
    const std::string log = fixture::run_log_text();
    const std::size_t at = log.find("customer's order balance not read", told);
    ASSERT_NE(at, std::string::npos) << log;
    told = at + 1;
    EXPECT_EQ(first_time, -1);
    ASSERT_GE(dbi_beginx(), 0);
    store();
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
  }
}

// A customer row another user holds, met inside the order's transaction at a
// terminal, is waited for a bounded while without "customer_locked" standing
// over the transaction's rows; past the bound the transaction fails.
TEST(CustomerBalance, AHeldAccountInsideATransactionIsWaitedForUnasked) {
  fixture::RunCompany company(kCustomers, "balance-held");
  company.script("<ENTER>\n");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("sl/slcust.m"), "CUST01  ", [&] {
    set_run_attended(true);
    const int handle = FileHandle(slcust_file_no, 2);
    ophead_rec header = oi_customer_balance_order_of("CUST01", "");
    slcust_rec customer{};
    int first_time = -1;
    ASSERT_GE(dbi_beginx(), 0);
    oi_customer_balance(handle, &customer, &header, &first_time, 100, 0, 0);
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_EQ(first_time, -1);
    dbi_abortx();
    set_run_attended(false);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_DOUBLE_EQ(balance_of("CUST01"), 10);
}
