// Back-ordered lines allocated a whole section at a time: the earlier
// promise date first, a section with a short line allocated not at all.
#include <gtest/gtest.h>

#include <string>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/sections/order_sections_allocation.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/tests/section_fixture.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

namespace {

// S2 (promised 01/02/26): BOLT 5 and a service. S1 (promised 01/03/26): BOLT
// 3, NUT 4 (only 1 free) and a comment. Line 6 is on back order in no section.
const std::string order = line_settings + R"(
table stock.m
row
warehouse "W1"
product "BOLT"
qty_in_stock 10.0
back_order_qty 8.0
row
warehouse "W1"
product "NUT"
qty_in_stock 1.0
back_order_qty 4.0
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
18 "W1"
22 "BOLT"
78 "B"
202 5.0
507 5.0
row
order_no "ORD1"
lineno "   2"
16 "S"
78 "B"
202 2.0
507 2.0
row
order_no "ORD1"
lineno "   3"
16 "P"
18 "W1"
22 "BOLT"
78 "B"
202 3.0
507 3.0
row
order_no "ORD1"
lineno "   4"
16 "P"
18 "W1"
22 "NUT"
78 "B"
202 4.0
507 4.0
row
order_no "ORD1"
lineno "   5"
16 "C"
78 "B"
row
order_no "ORD1"
lineno "   6"
16 "P"
18 "W1"
22 "BOLT"
78 "B"
202 1.0
)" + link_rows({{"ORD1         1", "ORD1         1", "S2"},
                                 {"ORD1         2", "ORD1         2", "S2"},
                                 {"ORD1         3", "ORD1         3", "S1"},
                                 {"ORD1         4", "ORD1         4", "S1"},
                                 {"ORD1         5", "ORD1         5", "S1"},
                                 {"ORD1         6", "ORD1         6", ""}}) + R"(
table opsect.m
row
order_no "ORD1"
section "S1"
promise_date "01/03/26"
row
order_no "ORD1"
section "S2"
promise_date "01/02/26"
)";

stock_rec stock_of(const char* product) {
  char key[121];
  std::snprintf(key, sizeof key, "W1%-20.20s", product);
  stock_rec stock{};
  EXPECT_TRUE(FileRead(stock_file, 1, "D", 1, key, 0, &stock, 0)) << product;
  return stock;
}

}  // namespace

TEST(SectionAllocation, WholeSectionsOnly) {
  fixture::RunCompany company(order, "section_allocation", sections_on);
  section_alloc_row work{};
  LinkedList list{};
  int allocated = 0;
  const int left = allocate_back_order_sections("ORD1", FileHandle(opdet_file, 2), FileHandle(oporigx_file, 2),
                                                FileHandle(opsect_file, 2), FileHandle(stock_file, 2), &work, &list,
                                                2, 0, "", -1, 0, &allocated);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(allocated, 1);
  // S2 is allocated: its stock line from stock, its service line in full.
  for (int lineno : {1, 2}) {
    const opdet_rec line = stored_line(lineno);
    EXPECT_EQ(line.order_line_status[0], ' ') << lineno;
    EXPECT_DOUBLE_EQ(line.qty_allocated, line.qty_ordered) << lineno;
    EXPECT_DOUBLE_EQ(line.unit_qty_allocated, line.unit_qty_ordered) << lineno;
  }
  // S1 is short of NUT: none of its lines is allocated and BOLT gets back
  // what S1 took, so only S2's 5 stay allocated and 3 still wait.
  for (int lineno : {3, 4, 6}) {
    EXPECT_EQ(stored_line(lineno).order_line_status[0], 'B') << lineno;
    EXPECT_DOUBLE_EQ(stored_line(lineno).qty_allocated, 0.0) << lineno;
  }
  EXPECT_DOUBLE_EQ(stock_of("BOLT").allocated_qty, 5.0);
  EXPECT_DOUBLE_EQ(stock_of("BOLT").back_order_qty, 3.0);
  EXPECT_DOUBLE_EQ(stock_of("NUT").allocated_qty, 0.0);
  EXPECT_DOUBLE_EQ(stock_of("NUT").back_order_qty, 4.0);
}

TEST(SectionAllocation, WithoutTheFreeStockTestEverySectionIsAllocated) {
  fixture::RunCompany company(order, "section_allocation_forced", sections_on);
  section_alloc_row work{};
  LinkedList list{};
  int allocated = 0;
  EXPECT_EQ(allocate_back_order_sections("ORD1", FileHandle(opdet_file, 2), FileHandle(oporigx_file, 2),
                                         FileHandle(opsect_file, 2), FileHandle(stock_file, 2), &work, &list, 2, 0,
                                         "", 0, 0, &allocated),
            0);
  EXPECT_EQ(allocated, 2);
  EXPECT_DOUBLE_EQ(stock_of("NUT").allocated_qty, 4.0);
  EXPECT_DOUBLE_EQ(stock_of("BOLT").allocated_qty, 8.0);
  EXPECT_DOUBLE_EQ(stock_of("BOLT").back_order_qty, 8.0);  // no figure named: none taken off
  EXPECT_EQ(stored_line(4).order_line_status[0], ' ');
  EXPECT_EQ(stored_line(6).order_line_status[0], 'B');
}
