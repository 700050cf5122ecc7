// The customer of an account read by key 1: found, missing, and a read that
// failed, which is never taken for a customer missing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/fields.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/customer_read.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr std::string_view kCustomers = R"(
table slcust.m
row
  customer "CUST01"
  name "First Customer"
  credit_limit 250.0
)";

TEST(CustomerRead, FoundMissingAndFailedReadsAreToldApart) {
  fixture::RunCompany company(kCustomers, "customer-read");
  const int handle = FileHandle(slcust_file_no, 1);
  ASSERT_GE(handle, 0);
  slcust_rec row{};
  EXPECT_EQ(read_customer(handle, "CUST01", &row), CustomerRead::found);  // padded to the key's 8
  EXPECT_EQ(field_text(row.name), "First Customer");
  EXPECT_DOUBLE_EQ(row.credit_limit, 250);

  slcust_rec kept{};
  kept.credit_limit = 7;
  slcust_xstruct kept_extension{};
  kept_extension.cop_credit_check[0] = 'K';
  EXPECT_EQ(read_customer(handle, "NOBODY", &kept), CustomerRead::missing);
  EXPECT_TRUE(dbstatus::no_row(*Geterrcode()));
  EXPECT_EQ(read_customer(handle, "NOBODY", &kept, &kept_extension, -1), CustomerRead::missing);
  // A table that is not open is a failed read, not a customer missing.
  EXPECT_EQ(read_customer(-1, "CUST01", &kept), CustomerRead::failed);
  EXPECT_LT(*Geterrcode(), 0);
  EXPECT_FALSE(dbstatus::no_row(*Geterrcode()));
  EXPECT_EQ(read_customer(-1, "CUST01", &kept, &kept_extension, -1), CustomerRead::failed);
  // Neither writes the caller's rows.
  EXPECT_DOUBLE_EQ(kept.credit_limit, 7);
  EXPECT_EQ(kept_extension.cop_credit_check[0], 'K');

  slcust_xstruct extension{};
  EXPECT_EQ(read_customer_on_instance(1, "CUST01", &row, &extension), CustomerRead::found);
}

TEST(CustomerRead, ADamagedCustomerTableIsAFailedRead) {
  fixture::RunCompany company(kCustomers, "customer-read-damaged");
  ASSERT_TRUE(fixture::damage_table(company.file("sl/slcust.m")));
  slcust_rec row{};
  EXPECT_EQ(read_customer_on_instance(1, "CUST01", &row), CustomerRead::failed);
  EXPECT_FALSE(dbstatus::no_row(*Geterrcode()));
}

// The customer a document shows: one missing leaves the document to stand;
// a read that failed fails it, so that it is not stored without the row.
TEST(CustomerRead, AFailedReadFailsTheDocumentThatShowsTheCustomer) {
  fixture::RunCompany company(kCustomers, "customer-read-document");
  slcust_rec row{};
  {
    TransactionScope document;
    EXPECT_TRUE(document_customer(FileHandle(slcust_file_no, 1), "CUST01", &row));
    EXPECT_FALSE(document_customer(FileHandle(slcust_file_no, 1), "NOBODY", &row));
    EXPECT_TRUE(document.commit());
  }
  TransactionScope document;
  EXPECT_FALSE(document_customer(-1, "CUST01", &row));
  EXPECT_FALSE(document.commit());
}

}  // namespace
