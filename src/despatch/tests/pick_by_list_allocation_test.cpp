// Despatch by pick list's allocation steps on a company made for the test:
// the picked quantity, a whole order set to what was picked, and the release
// of an unpicked line, which never gives back more than it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/pick_by_list/pick_allocate.h"
#include "src/despatch/pick_by_list/pick_order_despatch.h"
#include "src/despatch/pick_by_list/picked_quantity.h"
#include "src/despatch/picking/pick_row.h"
#include "src/despatch/tests/pick_by_list_company.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "tools/test_rows.h"

namespace {

using pick_by_list_fixture::PickByListCompany;

stock_rec stock_of(const PickByListCompany& company) {
  stock_rec stock{};
  EXPECT_TRUE(fixture::read_row(company.file("st/stock.m"), "01P1                  ", &stock, sizeof stock));
  return stock;
}

opdet_rec line_of(const PickByListCompany& company) {
  opdet_rec line{};
  EXPECT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000200   1", &line, sizeof line));
  return line;
}

TEST(PickByListAllocation, PickedQuantityLeavesOutRowsMarkedX) {
  PickByListCompany company(pick_by_list_fixture::base_rows(), "pbl_picked");
  EXPECT_DOUBLE_EQ(picked_quantity("0000000200   1"), 4);
  EXPECT_DOUBLE_EQ(picked_quantity("0000000999   1"), 0);
  const opdet_rec line = line_of(company);
  EXPECT_EQ(pick_qty_valid(line, 4, false), 1);
  EXPECT_EQ(pick_qty_valid(line, 3, false), 0);
  EXPECT_EQ(pick_qty_valid(line, 3, true), 1);
  EXPECT_EQ(pick_qty_valid(line, 5, true), 0);
}

// The line allocated 6 goes to the 4 picked: the stock row's allocation
// drops by 2 to its back-ordered quantity, the order awaits despatch and its
// pick rows are gone.
TEST(PickByListAllocation, WholeOrderTakesThePickedQuantities) {
  PickByListCompany company(pick_by_list_fixture::base_rows(), "pbl_full");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  ASSERT_EQ(pick_despatch_full("0000000200"), 1) << company.capture();
  const opdet_rec line = line_of(company);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 4);
  EXPECT_DOUBLE_EQ(line.unit_qty_allocated, 4);
  EXPECT_EQ(line.order_line_status[0], ' ');
  const stock_rec stock = stock_of(company);
  EXPECT_DOUBLE_EQ(stock.allocated_qty, 4);
  EXPECT_DOUBLE_EQ(stock.back_order_qty, 2);
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000200", &header, sizeof header));
  EXPECT_EQ(header.status[0], '5');
  EXPECT_TRUE(fixture::rows_of<oppick_rec>(company.file("op/oppick.m")).empty());
}

// Picked (14) more than the allocation and the free stock (6 + 4) allow:
// nothing changes, not even the part of the queue that could be had.
TEST(PickByListAllocation, AnOrderThatCannotBeAllocatedStaysAsItWas) {
  std::string rows =
      pick_by_list_fixture::base_rows() + pick_by_list_fixture::pick_row("0000000200   1", "0002", 10, 0, "");
  PickByListCompany company(rows, "pbl_short", {"DA0627"});
  company.script("<ENTER>\n<ENTER>\n");
  EXPECT_EQ(pick_despatch_full("0000000200"), 0);
  const opdet_rec line = line_of(company);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 6);
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000200", &header, sizeof header));
  EXPECT_EQ(header.status[0], '6');
  EXPECT_EQ(fixture::rows_of<oppick_rec>(company.file("op/oppick.m")).size(), 3u);
  const std::vector<stque_rec> queue = fixture::rows_of<stque_rec>(company.file("st/stque.m"));
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_DOUBLE_EQ(queue[0].qty_free, 4);
  EXPECT_EQ(fixture::rows_of<stalloc_rec>(company.file("st/stalloc.m")).size(), 1u);
  EXPECT_NE(company.capture().find("cant_allocate"), std::string::npos) << company.capture();
}

opdet_rec line_numbered(const PickByListCompany& company, const char* key) {
  opdet_rec line{};
  EXPECT_TRUE(fixture::read_row(company.file("op/opdet.m"), key, &line, sizeof line));
  return line;
}

// A bundle goes with its components: the header takes its picked 2, the
// component its picked 4 from the queue; a component that cannot be had
// leaves the header, the component and the other lines as they were.
TEST(PickByListAllocation, BundleHeaderWithItsComponents) {
  {
    PickByListCompany company(pick_by_list_fixture::bundle_rows(4), "pbl_bundle");
    ASSERT_EQ(pick_despatch_full("0000000200"), 1);
    EXPECT_DOUBLE_EQ(line_numbered(company, "0000000200   2").qty_allocated, 2);
    EXPECT_DOUBLE_EQ(line_numbered(company, "0000000200   3").qty_allocated, 4);
    EXPECT_DOUBLE_EQ(line_numbered(company, "0000000200   1").qty_allocated, 4);
    stock_rec stock{};
    ASSERT_TRUE(fixture::read_row(company.file("st/stock.m"), "01P3                  ", &stock, sizeof stock));
    EXPECT_DOUBLE_EQ(stock.allocated_qty, 4);
  }
  {
    PickByListCompany company(pick_by_list_fixture::bundle_rows(20), "pbl_bundle_short");
    company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
    EXPECT_EQ(pick_despatch_full("0000000200"), 0);
    EXPECT_DOUBLE_EQ(line_numbered(company, "0000000200   2").qty_allocated, 0);
    EXPECT_DOUBLE_EQ(line_numbered(company, "0000000200   3").qty_allocated, 0);
    EXPECT_DOUBLE_EQ(line_numbered(company, "0000000200   1").qty_allocated, 6);
    EXPECT_EQ(fixture::rows_of<stalloc_rec>(company.file("st/stalloc.m")).size(), 1u);
  }
}

TEST(PickByListAllocation, KeptQuantityStaysWithinTheAllocation) {
  const struct { double allocated, picked, kept; } cases[] = {{6, 4, 0}, {6, 6, 0}, {4, 6, 0}, {0, 3, 0}, {-1, 0, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(pick_kept_quantity(c.allocated, c.picked), c.kept) << c.allocated;
}

// A line marked not picked whose picked quantity (9) is above its allocation
// (6) releases the 6 it holds, never more: the line becomes a back order.
TEST(PickByListAllocation, UnpickedLineReleasesAtMostItsAllocation) {
  PickByListCompany company(pick_by_list_fixture::base_rows(), "pbl_release");
  ASSERT_EQ(pick_release_unpicked("0000000200   1", 9), 1);
  const opdet_rec line = line_of(company);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 0);
  EXPECT_DOUBLE_EQ(line.unit_qty_allocated, 0);
  EXPECT_EQ(line.order_line_status[0], 'B');
  const stock_rec stock = stock_of(company);
  EXPECT_DOUBLE_EQ(stock.allocated_qty, 0);
  EXPECT_DOUBLE_EQ(stock.back_order_qty, 6);
  EXPECT_TRUE(fixture::rows_of<stalloc_rec>(company.file("st/stalloc.m")).empty());
  const std::vector<stque_rec> queue = fixture::rows_of<stque_rec>(company.file("st/stque.m"));
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_DOUBLE_EQ(queue[0].qty_free, 10);
}

}  // namespace
