// The credit check of a customer: open items against the limit, overdue
// items and the credit notes that offset them, stopped and unchecked
// accounts, the statistical customer and the oldest overdue item.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/pricing/oldest_overdue_item.h"
#include "src/stock/credit/customer_credit.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Today is 31/03/25: CUST01 has 800 open, none overdue; LATE has an invoice
// of 300 due 40 days ago and a credit note of -500; STOP and FREE have the
// limits -1 and -2.
const char* const credit_company = R"(
system SLCREDDAYS "30"
system SLCREDCCY "LOCAL"
table slcust.m
row
customer "CUST01"
credit_limit 1000.0
order_balance 400.0
row
customer "LATE"
credit_limit 1000.0
row
customer "STOP"
credit_limit -1.0
row
customer "FREE"
credit_limit -2.0
table slitem.m
row
account "CUST01"
reference "INV1"
item_type "INV"
due_date "30/04/25"
outstanding_amount 500.0
open_indicator "O"
row
account "CUST01"
reference "INV2"
item_type "INV"
due_date "15/04/25"
outstanding_amount 300.0
open_indicator "O"
row
account "CUST01"
reference "PAID"
item_type "INV"
due_date "01/01/25"
outstanding_amount 999.0
open_indicator "C"
row
account "CUST02"
reference "OTHER"
item_type "INV"
due_date "01/01/25"
outstanding_amount 5000.0
open_indicator "O"
row
account "LATE"
reference "OLD"
item_type "INV"
due_date "19/02/25"
outstanding_amount 300.0
open_indicator "O"
row
account "LATE"
reference "CN1"
item_type "CRN"
due_date "19/02/25"
outstanding_amount -500.0
open_indicator "O"
row
account "STOP"
reference "X"
item_type "INV"
outstanding_amount 1.0
open_indicator "O"
)";

class CustomerCredit : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CYCLOR_NOW", "2025-03-31 09:00:00", 1); }
  void TearDown() override { unsetenv("CYCLOR_NOW"); }
};

TEST_F(CustomerCredit, OpenItemsAgainstTheLimit) {
  fixture::RunCompany company(credit_company, "credit_limit");
  double balance = 0;
  EXPECT_EQ(CheckCustomerCredit("CUST01", "", 150, &balance, 0), credit_result::within);
  EXPECT_DOUBLE_EQ(balance, 800);
  EXPECT_EQ(CheckCustomerCredit("CUST01", "", 250, &balance, 0), credit_result::over);
  balance = 123;
  EXPECT_EQ(CheckCustomerCredit("STOP", "", 0, &balance, 0), credit_result::stopped);
  EXPECT_DOUBLE_EQ(balance, 123);  // no item read
  EXPECT_EQ(CheckCustomerCredit("FREE", "", 1e9, &balance, 0), credit_result::within);
}

TEST_F(CustomerCredit, OpenOrdersCountLessTheAmendedOrder) {
  std::string fixture = credit_company;
  fixture += "system OPOUTORD \"YES\"\n";
  fixture::RunCompany company(fixture, "credit_orders");
  double balance = 0;
  EXPECT_EQ(CheckCustomerCredit("CUST01", "", 150, &balance, 0), credit_result::over);  // 800 + 150 + 400
  EXPECT_EQ(CheckCustomerCredit("CUST01", "", 150, &balance, 350), credit_result::within);
}

TEST_F(CustomerCredit, OverdueItemsAndOffsettingCreditNotes) {
  {
    fixture::RunCompany company(credit_company, "credit_overdue", {"DA1046"});
    double balance = 0;
    EXPECT_EQ(CheckCustomerCredit("LATE", "", 0, &balance, 0), credit_result::overdue);
    EXPECT_DOUBLE_EQ(balance, -200);
    EXPECT_EQ(CheckCustomerCredit("LATE", "", 2000, &balance, 0), credit_result::over);
    long day = 0;
    char reference[11] = {};
    OldestOverdueItem(oldest_item::get, &day, reference);
    EXPECT_STREQ(reference, "OLD       ");
  }
  std::string fixture = credit_company;
  fixture += "system SLCREDCRN \"YES\"\n";
  fixture::RunCompany company(fixture, "credit_notes");
  double balance = 0;
  EXPECT_EQ(CheckCustomerCredit("LATE", "", 0, &balance, 0), credit_result::within);
}

TEST_F(CustomerCredit, LimitInTheCustomersCurrency) {
  std::string fixture(ledger_currency);
  fixture += credit_company;
  fixture::RunCompany company(fixture, "credit_currency", {}, "<ENTER>\n");
  EXPECT_DOUBLE_EQ(ConvertCreditLimit(1000, "   "), 1000);
  EXPECT_DOUBLE_EQ(ConvertCreditLimit(1000, "USD"), 1000);  // no rate: unchanged
  EXPECT_NE(company.capture().find("No exchange rate for year 25, currency USD"), std::string::npos);
}

// A customer table that fails is not a customer missing (99, which order
// entry lets pass): no credit is given, as on items that cannot be read.
TEST_F(CustomerCredit, AFailedCustomerTableGivesNoCredit) {
  fixture::RunCompany company(credit_company, "credit_customer_failed");
  ASSERT_TRUE(fixture::damage_table(company.file("sl/slcust.m")));
  double balance = 0;
  EXPECT_EQ(CheckCustomerCredit("CUST01", "", 0, &balance, 0), credit_result::over);
}

TEST_F(CustomerCredit, StatisticalCustomerOrTheCustomer) {
  std::string fixture = credit_company;
  fixture += "system OPSTATORD \"YES\"\n";
  fixture::RunCompany company(fixture, "credit_statistical", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  double balance = 0;
  EXPECT_EQ(CheckCustomerCredit("CUST01", "STOP", 0, &balance, 0), credit_result::stopped);
  EXPECT_EQ(CheckCustomerCredit("CUST01", "NOBODY", 150, &balance, 0), credit_result::within);
  EXPECT_DOUBLE_EQ(balance, 800);
  EXPECT_EQ(CheckCustomerCredit("NOBODY", "", 0, &balance, 0), credit_result::no_customer);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Statistical customer NOBODY does not exist"), std::string::npos);
  EXPECT_NE(screens.find("Customer NOBODY does not exist"), std::string::npos);
}

// The invoice posting checks credit inside its transaction: what the check
// meets is told once the transaction is over, not while it holds its rows.
TEST_F(CustomerCredit, InsideATransactionItsMessagesAreToldAfterIt) {
  std::string fixture(ledger_currency);
  fixture += credit_company;
  fixture::RunCompany company(fixture, "credit_told_after", {}, "<ENTER>\n<ENTER>\n");
  double balance = 0;
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(CheckCustomerCredit("NOBODY", "", 0, &balance, 0), credit_result::no_customer);
  EXPECT_DOUBLE_EQ(ConvertCreditLimit(1000, "USD"), 1000);
  const char* missing = "Customer NOBODY does not exist";
  const char* no_rate = "No exchange rate for year 25, currency USD";
  EXPECT_EQ(company.capture().find(missing), std::string::npos);
  EXPECT_EQ(company.capture().find(no_rate), std::string::npos);
  dbi_abortx();
  EXPECT_NE(company.capture().find(missing), std::string::npos) << company.capture();
  EXPECT_NE(company.capture().find(no_rate), std::string::npos) << company.capture();
}

}  // namespace
