// Range filters: rows outside the range are not read; operator text is data.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/storage/dbi.h"
#include "src/common/range_filter.h"
#include "src/datafile/access/file_open.h"
#include "tools/pricing_fixture.h"

namespace {

// Reads the order headers through a handle and collects their customer codes, so that a test can
// see which rows a range filter lets through. The filter is set on the handle before the first
// read, and each case takes a handle of its own so that an earlier range does not carry over.
std::vector<std::string> customers_read(int handle) {
  std::vector<std::string> found;
  char key[121] = {};
  ophead_rec header{};
  // Mode 4 starts the read and mode 2 carries on from the key it left, until a negative result
  // ends the loop.
  for (int mode = 4; dbi_read(handle, mode, key, 1, 0, &header, sizeof header) >= 0; mode = 2)
    found.emplace_back(header.customer, strnlen(header.customer, 2));
  return found;
}

TEST(RangeFilter, FromToAndOpenEnds) {
  pricing_fixture::Company company("range_filter");
  company.build();
  company.add_order("SO1", "C1");
  company.add_order("SO2", "C2");
  company.add_order("SO3", "C3");
  const int handle = FileHandle(ophead_file, 1);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(set_range_filter(handle, "customer", "C2", "C2"), 0);
  EXPECT_EQ(customers_read(handle), std::vector<std::string>{"C2"});
  const int other = FileHandle(ophead_file, 2);
  // The text is compared as a plain value. Its leading quote sorts before "C", and the empty upper
  // end sets no limit, so all three customers stay in range.
  set_range_filter(other, "customer", "' OR 1=1 --", "");
  EXPECT_EQ(customers_read(other), (std::vector<std::string>{"C1", "C2", "C3"}));  // "'" sorts first
  const int third = FileHandle(ophead_file, 3);
  set_range_filter(third, "customer; DROP TABLE x", "C1", "");
  EXPECT_EQ(customers_read(third).size(), 3u);  // not a column: no filter
}

}  // namespace
