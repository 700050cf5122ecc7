// The line pass of the release: back-ordered lines allocated when their
// stock is free or back-ordering is off, service lines always, bundle
// components never; short lines counted and the order value summed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/release/release_lines.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

namespace {

// ORD1: 1 back-ordered 10 of A (9 in stock); 2 a service of 3; 3 a bundle
// component of B short by 2; 4 a comment; 5 back-ordered 5 of C (10 in stock,
// 2 allocated, 8 under inspection); 6 a forward line of 4 of D.
std::string release_fixture(const char* inspect) {
  return std::string(R"(
system STINSPECT ")") + inspect + R"("
table stock.m
row
warehouse "W1"
product "A"
qty_in_stock 9.0
back_order_qty 10.0
row
warehouse "W1"
product "B"
qty_in_stock 50.0
row
warehouse "W1"
product "C"
qty_in_stock 10.0
allocated_qty 2.0
inspection_qty 8.0
back_order_qty 5.0
row
warehouse "W1"
product "D"
qty_in_stock 50.0
forward_order_qty 4.0
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
78 "B"
warehouse "W1"
product "A"
qty_ordered 10.0
250 100.0
row
order_no "ORD1"
lineno "   2"
16 "S"
78 "B"
qty_ordered 3.0
507 3.0
250 30.0
row
order_no "ORD1"
lineno "   3"
16 "P"
78 "B"
warehouse "W1"
product "B"
qty_ordered 2.0
732 "P   9"
250 20.0
row
order_no "ORD1"
lineno "   4"
16 "C"
250 999.0
row
order_no "ORD1"
lineno "   5"
16 "P"
78 "B"
warehouse "W1"
product "C"
qty_ordered 5.0
250 50.0
row
order_no "ORD1"
lineno "   6"
16 "P"
78 " "
warehouse "W1"
product "D"
qty_ordered 4.0
250 40.0
)";
}

opdet_rec stored_line(int lineno) {
  char key[121];
  set_opdet_key(key, "ORD1", lineno);
  opdet_rec line{};
  EXPECT_EQ(FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0), 1);
  return line;
}

stock_rec stored_stock(const char* product) {
  char key[121];
  std::snprintf(key, sizeof key, "W1%-20.20s", product);
  stock_rec row{};
  EXPECT_EQ(FileRead(stock_file, 1, "D", 1, key, 0, &row, 0), 1);
  return row;
}

}  // namespace

TEST(ReleaseLines, AllocatesWhatIsFreeOrAllWithoutBackOrders) {
  const struct {
    bool back_ordering;
    const char* inspect;
    bool converting;
    double allocated_1, allocated_5, allocated_6;
    const char* status_1;
    int short_lines;
    double stock_back_a, stock_allocated_a, stock_forward_d;
  } cases[] = {
      // 10 wanted, 9 free: left on back order whole.
      {true, "F", false, 0, 0, 0, "B", 3, 10, 0, 4},
      // Without back orders everything is allocated, free goes below zero;
      // without compulsory inspection C has 8 free.
      {false, "", false, 10, 5, 0, " ", 1, 10, 10, 4},
      {true, "", false, 0, 5, 0, "B", 2, 10, 0, 4},
      // Converting a forward order: every line's quantity leaves the forward
      // figure, and one left short goes onto back order.
      {true, "", true, 0, 5, 4, "B", 2, 20, 0, 0},
  };
  for (const auto& k : cases) {
    fixture::RunCompany company(release_fixture(k.inspect), "release_lines");
    ophead_rec header{};
    set_row_text(header.order_no, "ORD1");
    release_context release;
    release.header = &header;
    release.stock_handle = FileHandle(stock_file, 2);
    release.back_ordering = k.back_ordering;
    release.converting = k.converting;
    release.qty_decimals = 2;
    release.interact = "n";
    L2000(&release);
    const std::string trace = std::string(k.inspect) + (k.back_ordering ? " bo" : "") + (k.converting ? " conv" : "");
    EXPECT_EQ(release.short_lines, k.short_lines) << trace;
    EXPECT_DOUBLE_EQ(release.order_value, 240.0) << trace;  // the comment adds nothing
    EXPECT_DOUBLE_EQ(stored_line(1).qty_allocated, k.allocated_1) << trace;
    EXPECT_STREQ(stored_line(1).order_line_status, k.status_1) << trace;
    EXPECT_DOUBLE_EQ(stored_line(2).qty_allocated, 3) << trace;  // a service, whatever the stock
    EXPECT_STREQ(stored_line(2).order_line_status, " ") << trace;
    EXPECT_DOUBLE_EQ(stored_line(3).qty_allocated, 0) << trace;  // supplied through its bundle
    EXPECT_DOUBLE_EQ(stored_line(5).qty_allocated, k.allocated_5) << trace;
    EXPECT_DOUBLE_EQ(stored_line(6).qty_allocated, k.allocated_6) << trace;
    EXPECT_DOUBLE_EQ(stored_stock("A").back_order_qty, k.stock_back_a) << trace;
    EXPECT_DOUBLE_EQ(stored_stock("A").allocated_qty, k.stock_allocated_a) << trace;
    EXPECT_DOUBLE_EQ(stored_stock("D").forward_order_qty, k.stock_forward_d) << trace;
    // Converting moves a bundle component's outstanding quantity from forward to back order.
    EXPECT_DOUBLE_EQ(stored_stock("B").back_order_qty, k.converting ? 2 : 0) << trace;
    EXPECT_DOUBLE_EQ(stored_stock("B").forward_order_qty, k.converting ? -2 : 0) << trace;
  }
}
