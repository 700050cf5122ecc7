// Closing an order whose last cross-referenced line is gone, and reading a
// header that must be there.
#include <gtest/gtest.h>

#include <string>

#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_close.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/tests/original_orders.h"
#include "tools/run_company.h"

namespace {

char stored_status(const char* order) {
  ophead_rec header{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10s", order);
  return FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0) ? header.status[0] : '-';
}

}  // namespace

TEST(OriginalOrderClose, AnOrderClosesWhenItsLastLinkIsGone) {
  fixture::RunCompany company(original_orders('5', '5'), "oo_close", {"DA0282"});
  const int headers = FileHandle(ophead_file, 2);
  const int links = FileHandle(oporigx_file, 2);
  EXPECT_EQ(orig_order_close(headers, links, "ORD1/1       1"), 0);
  EXPECT_EQ(stored_status("ORD1/1"), '5');
  ASSERT_EQ(origx_delete(links, "ORD1/1       1"), -1);
  EXPECT_EQ(orig_order_close(headers, links, "ORD1/1       1"), -1);
  EXPECT_EQ(stored_status("ORD1/1"), '9');
  EXPECT_EQ(stored_status("ORD1"), '5');
}

TEST(OriginalOrderCloseDeathTest, AMissingHeaderEndsTheRun) {
  fixture::RunCompany company(original_orders(), "oo_header_gone", {"DA0282"});
  company.script("<ENTER>\n");
  ophead_rec header{};
  EXPECT_EQ(orig_order_header_read(FileHandle(ophead_file, 2), "ORD1/1       1", &header, 0), -1);
  EXPECT_STREQ(header.order_no, "ORD1/1    ");
  EXPECT_EXIT(orig_order_header_read(FileHandle(ophead_file, 2), "ORD7", &header, 0), ::testing::ExitedWithCode(0),
              "");
}
