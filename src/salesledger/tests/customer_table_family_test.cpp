// The customer table's access routines by instance.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/fields.h"
#include "platform/globals/globals.h"
#include "src/salesledger/tables/slcust_family.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/run_company.h"

namespace {

// Takes two customers through reading, rewriting, adding and deleting on instance 2, by customer
// code (key 1) and by alpha (key 2). The steps share one table and must keep their order, since
// later reads check what earlier ones changed.
constexpr std::string_view customer_family_rows = R"(
table slcust.m
row
  customer "CUST01"
  alpha "ALPHA1"
  name "First Customer"
row
  customer "CUST02"
  alpha "ALPHA2"
  name "Second Customer"
)";

TEST(CustomerTableFamily, ReadWriteRewriteDeleteAndUnlock) {
  fixture::RunCompany company(customer_family_rows, "slcust_family");
  EXPECT_GE(slcust_table_handle(3, 2), 0);
  EXPECT_EQ(slcust_table_handle(1, 2), -1);

  slcust_rec row{};
  char key[121] = "ALPHA2  ";
  // Reads that lead to a rewrite or delete pass 1 as the second argument; plain reads pass 0.
  ASSERT_EQ(slcust_read(&row, 1, 2, 'D', 2, key), 1);
  EXPECT_EQ(field_text(row.name), "Second Customer");
  std::snprintf(row.name, sizeof row.name, "Renamed");
  EXPECT_EQ(slcust_rewrite(&row, 2), 1);
  EXPECT_EQ(slcust_unlock(2), 1);

  std::snprintf(key, sizeof key, "CUST01  ");
  ASSERT_EQ(slcust_findkey(key, 2, 'D', 1), 1);
  // Finding CUST01 only sets the position; 'N' then gives the row after it, CUST02, with its new
  // name.
  ASSERT_EQ(slcust_read(&row, 0, 2, 'N', 1, key), 1);
  EXPECT_EQ(field_text(row.name), "Renamed");

  slcust_rec added{};
  std::snprintf(added.customer, sizeof added.customer, "CUST03  ");
  std::snprintf(added.alpha, sizeof added.alpha, "ALPHA3  ");
  EXPECT_EQ(slcust_write(&added, 2, 1), 1);
  // The same keys a second time are refused with 0 and error -3.
  EXPECT_EQ(slcust_write(&added, 2, 1), 0);
  EXPECT_EQ(*Geterrcode(), -3);

  std::snprintf(key, sizeof key, "CUST01  ");
  ASSERT_EQ(slcust_read(&row, 1, 2, 'D', 1, key), 1);
  EXPECT_EQ(slcust_delete(2), 1);
  EXPECT_EQ(slcust_read(&row, 0, 2, 'D', 1, key), 0);
  EXPECT_EQ(*Geterrcode(), -2);
}

}  // namespace
