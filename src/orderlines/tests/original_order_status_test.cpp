// Order states around original orders: the status after a despatch, lines
// waiting for goods, usable original numbers, and allocations moved to the
// line that takes an old line's place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/original_orders/original_order_allocations.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_status.h"
#include "src/orderlines/tests/original_orders.h"
#include "src/stock/queues/queue_records.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// FULL: every line despatched; PART: one line short; NOTES: comments only.
const char* const despatches = R"(
table opdet.m
row
order_no "FULL"
lineno "   1"
16 "P"
210 5.0
218 5.0
row
order_no "FULL"
lineno "   2"
16 "C"
row
order_no "NOTES"
lineno "   1"
16 "C"
row
order_no "PART"
lineno "   1"
16 "P"
202 5.0
210 5.0
218 2.0
row
order_no "PART"
lineno "   2"
16 "P"
202 3.0
210 1.0
)";

}  // namespace

TEST(OriginalOrderStatus, StatusAfterADespatch) {
  fixture::RunCompany company(despatches, "oo_after_despatch");
  struct Case {
    const char* order;
    const char* type;
    char before, after;
  };
  const Case cases[] = {
      {"FULL", "", '6', '7'},  {"FULL", "T", '6', 'R'}, {"FULL", "T", 'D', 'R'}, {"FULL", "T", '5', '5'},
      {"PART", "", '6', '6'},  {"PART", "T", '6', '6'}, {"NOTES", "", '6', '9'}, {"NONE", "T", '6', '9'},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.order) + " " + t.type + " " + t.before);
    char status = t.before;
    status_after_despatch(t.order, t.type, &status);
    EXPECT_EQ(status, t.after);
  }
  OrderContexts c;
  std::int32_t back = 0;
  c.order.back_order_lines = &back;
  set_row_text(c.header.order_no, "PART");
  count_back_ordered_lines(&c.order);
  EXPECT_EQ(back, 1);
}

TEST(OriginalOrderStatus, LinesThatNeedABackOrder) {
  struct Case {
    int flag, kind;
    double a, b, c;
    int answer;
  };
  const Case cases[] = {
      {1, 1, 5, 3, 0, -1}, {1, 1, 3, 3, 0, 0}, {1, 1, 5, 0, 0, 0}, {1, 2, 5, 3, 9, 0},
      {0, 1, 0, 2, 0, -1}, {0, 1, 9, 0, 9, 0}, {0, 2, 0, 0, 4, -1}, {0, 2, 9, 9, 0, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << t.flag << " " << t.kind << " " << t.a << " " << t.b << " " << t.c);
    EXPECT_EQ(line_needs_back_order(t.flag, t.kind, t.a, t.b, t.c), t.answer);
  }
}

TEST(OriginalOrderStatus, OrdersWithLinksAllocationsAndUsableNumbers) {
  fixture::RunCompany company(original_orders(), "oo_usable", {"DA0282"});
  const int links = FileHandle(oporigx_file, 2);
  EXPECT_EQ(orig_order_has_links("ORD1/1", links), -1);  // resolved to ORD1
  EXPECT_EQ(orig_order_has_links("NEW1", links), 0);
  EXPECT_EQ(orig_order_has_allocation("ORD1", links), -1);
  EXPECT_EQ(orig_order_has_allocation("NEW1", links), 0);
  struct Case {
    const char* number;
    int status, answer;
  };
  const Case cases[] = {{"", -1, 0}, {"ORD1", 0, -1}, {"ORD1/1", -1, 0}, {"NEW1", 0, -1}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.number);
    EXPECT_EQ(orig_number_usable(links, t.number), t.answer);
    EXPECT_EQ(*Geterrcode(), t.status);
  }
}

namespace {

// Line ORD1/1 1 holds allocations of 3 and 2 from two queue records; line
// ORD1 1 one of 1.
constexpr const char* allocations = R"(
table stalloc.m
row
  0 "01WIDGET             Q00001"
  28 "SORD1/1       1"
  44 3.0
row
  0 "01WIDGET             Q00002"
  28 "SORD1/1       1"
  44 2.0
row
  0 "01WIDGET             Q00003"
  28 "SORD1         1"
  44 1.0
)";

// The quantity allocated to the reference ("S" and the line key).
double allocated_to(const char* reference) {
  const int handle = dbi_open(buildpath("STFILESDD", "stalloc.m"), 0, 0, 0);
  EXPECT_GE(handle, 0);
  double total = 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", reference);
  stalloc_rec row{};
  int status = dbi_read(handle, 1, key, 2, 0, &row, sizeof row);
  while (status >= 0 && std::strncmp(row.alloc_ref, reference, 15) == 0) {
    total += row.qty_allocated;
    status = dbi_read(handle, 2, key, 2, 0, &row, sizeof row);
  }
  dbi_close(handle, 0);
  return total;
}

}  // namespace

TEST(OriginalOrderStatus, AllocationsMoveToTheNewLine) {
  fixture::RunCompany company(allocations, "oo_move_alloc");
  EXPECT_TRUE(move_line_allocations("ORD1/1       1", "ORD1/2       1"));
  EXPECT_DOUBLE_EQ(allocated_to("SORD1/1       1"), 0);
  EXPECT_DOUBLE_EQ(allocated_to("SORD1/2       1"), 5);
  EXPECT_DOUBLE_EQ(allocated_to("SORD1         1"), 1);
}

// The second row of the old line is held by another user past the bound:
// the move fails its transaction, which then gives back the first row too.
// Never does an allocation stand on both lines.
TEST(OriginalOrderStatus, AHeldAllocationLeavesNothingMoved) {
  fixture::RunCompany company(allocations, "oo_move_alloc_held");
  int holder = -1;
  const int child = fixture::with_row_held(
      [&] {
        holder = dbi_open(buildpath("STFILESDD", "stalloc.m"), 2, 0, 0);
        char key[121] = "SORD1/1       1";
        stalloc_rec row{};
        ASSERT_EQ(dbi_read(holder, 1, key, 2, 0, &row, sizeof row), 0);
        ASSERT_EQ(dbi_read(holder, 2, key, 2, 1, &row, sizeof row), 0);  // the second row, locked
        ASSERT_EQ(std::string(row.queue_key, 27), "01WIDGET             Q00002");
      },
      [](char) {},
      [] {
        setenv("CYCLOR_LOCKWAIT", "0.2", 1);
        if (dbi_beginx() < 0) return 10;
        const bool moved = move_line_allocations("ORD1/1       1", "ORD1/2       1", false);
        const bool committed = dbi_commitx() >= 0;  // as the caller's document would
        return (moved ? 1 : 0) + (committed ? 2 : 0);
      });
  EXPECT_EQ(child, 0) << "1: answered moved; 2: its transaction committed";
  dbi_close(holder, 0);
  EXPECT_DOUBLE_EQ(allocated_to("SORD1/1       1"), 5);
  EXPECT_DOUBLE_EQ(allocated_to("SORD1/2       1"), 0);
}
