// The shared customer table handle: open, adopt, close, and a close while
// closed that leaves the run's other tables open.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/common/tables/customer_table.h"
#include "src/datafile/access/file_open.h"
#include "tools/pricing_fixture.h"

namespace {

bool customer_found(int handle, const char* code) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", code);
  std::vector<char> row(slcust_size);
  return dbi_read(handle, 1, key, 1, 0, row.data(), int(row.size())) >= 0;
}

TEST(CustomerTable, OpenAdoptAndClose) {
  pricing_fixture::Company company("customer_table");
  company.build();
  company.add_customer("C1", "   ");
  company.add_order("SO1", "C1");
  const int orders = FileHandle(ophead_file, 1);
  ASSERT_GE(orders, 0);

  EXPECT_EQ(slcust_file(3, 0), -1);  // closed until opened
  const int handle = slcust_file(1, 0);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(slcust_file(7, 0), handle);
  EXPECT_TRUE(customer_found(handle, "C1"));
  EXPECT_FALSE(customer_found(handle, "C2"));

  EXPECT_EQ(slcust_file(2, 0), -1);
  EXPECT_EQ(*Geterrcode(), 0);
  EXPECT_EQ(slcust_file(2, 0), -1);  // closing again closes nothing else
  char key[121] = "SO1       ";
  ophead_rec header{};
  EXPECT_GE(dbi_read(orders, 1, key, 1, 0, &header, sizeof header), 0);

  EXPECT_EQ(slcust_file(4, orders), orders);  // a handle lent by the program
  EXPECT_EQ(slcust_file(0, 0), orders);
  EXPECT_EQ(slcust_file(4, -1), -1);
}

}  // namespace
