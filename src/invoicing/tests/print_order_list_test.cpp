// The sorted print-order list: key order, the sort columns by analysis codes
// and by customer, and reading a list again after it was freed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/output/printlog.h"
#include "platform/core/storage/dbi.h"
#include "src/invoicing/documents/print_order_list.h"
#include "tools/run_company.h"

namespace {

constexpr const char* orders = R"(
table ophead.m
row
  0 "A3"
  22 "CUSTZ"
  478 "NORTH"
  489 "RETAIL"
  500 "X1"
row
  0 "A1"
  22 "CUSTB"
  478 "SOUTH"
  489 "RETAIL"
  500 "X2"
row
  0 "A2"
  22 "CUSTA"
  478 "NORTH"
  489 "TRADE"
  500 "X0"
)";

std::vector<std::string> taken() {
  std::vector<std::string> keys;
  for (std::string key = print_order_list("", -1, ' ', print_order_mode::next, 0, 0, 0); !key.empty();
       key = print_order_list("", -1, ' ', print_order_mode::next, 0, 0, 0))
    keys.push_back(key);
  return keys;
}

std::vector<std::string> listed(int handle, char letter, int i1, int i2, int i3) {
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  for (const char* order : {"A3", "A1", "A2"}) print_order_list(order, handle, letter, print_order_mode::add, i1, i2, i3);
  return taken();
}

TEST(PrintOrderList, OrdersComeOutInTheOrderOfTheirSortKeys) {
  fixture::RunCompany company(orders, "print_order_list", {"DA0349"});
  const int handle = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
  ASSERT_GE(handle, 0);
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  EXPECT_TRUE(taken().empty());  // a list never built reads as ended at once

  const std::string blank(30, ' ');
  EXPECT_EQ(listed(handle, 'o', 0, 1, 2),
            (std::vector<std::string>{blank + "A1        ", blank + "A2        ", blank + "A3        "}));
  // Analysis code 3, then 1, then 2 lead the key.
  EXPECT_EQ(listed(handle, 'a', 2, 0, 1),
            (std::vector<std::string>{"X0        NORTH     TRADE     A2        ",
                                      "X1        NORTH     RETAIL    A3        ",
                                      "X2        SOUTH     RETAIL    A1        "}));
  // An index outside 0 to 2 leaves its column blank.
  EXPECT_EQ(listed(handle, 'a', 1, 5, 0).front(), "RETAIL              NORTH     A3        ");
  EXPECT_EQ(listed(handle, 'c', 0, 0, 0),
            (std::vector<std::string>{std::string(20, ' ') + "CUSTA     A2        ",
                                      std::string(20, ' ') + "CUSTB     A1        ",
                                      std::string(20, ' ') + "CUSTZ     A3        "}));
  // After a free, a new list is read from its head again.
  EXPECT_EQ(listed(handle, 'o', 0, 0, 0).size(), 3u);
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  dbi_close(handle, 0);
}

// By transport planning: batch, load and drop of the order's transport row
// lead the key; an order without a row keeps its number, blank in front.
TEST(PrintOrderList, ByTransportPlanningTheBatchLoadAndDropLead) {
  const std::string plans = std::string(orders) + R"(
table optrnsd.m
row
  0 "A3"
  18 "00000002LOAD0001003"
row
  0 "A1"
  18 "00000001LOAD0002001"
)";
  fixture::RunCompany company(plans, "print_order_transport", {"DA0746", "DA0820"});
  const int handle = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(listed(handle, 'l', 0, 0, 0),
            (std::vector<std::string>{std::string(30, ' ') + "A2            ",
                                      "00000001  LOAD0002  001       A1            ",
                                      "00000002  LOAD0001  003       A3            "}));
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  dbi_close(handle, 0);
}

// A header that cannot be read is not taken for one not on file: the order
// still goes on the list (blank in front, as one without a row), but the
// operator is told and the log names it.
TEST(PrintOrderList, AnUnreadableHeaderIsToldNotTakenForNoRow) {
  fixture::RunCompany company(orders, "print_order_unreadable");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  const int handle = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
  ASSERT_GE(handle, 0);
  // Order A9 has no header: no word of it.
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  print_order_list("A9", handle, 'a', print_order_mode::add, 0, 1, 2);
  EXPECT_EQ(taken(), std::vector<std::string>{std::string(30, ' ') + "A9        "});
  EXPECT_EQ(company.capture().find("Unexpected status"), std::string::npos) << company.capture();

  // The same handle closed: its reads fail.
  dbi_close(handle, 0);
  EXPECT_EQ(listed(handle, 'a', 0, 1, 2),
            (std::vector<std::string>{std::string(30, ' ') + "A1        ", std::string(30, ' ') + "A2        ",
                                      std::string(30, ' ') + "A3        "}));
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
  EXPECT_NE(fixture::read_file(printlog_path()).find("ophead.m read failed A3"), std::string::npos);
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
}

}  // namespace
