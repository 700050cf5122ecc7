// A whole section taken out of an order part: the stock its lines held is
// freed, and each part line goes back to the original order's section.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/run/run.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/release/backorders/part_sections.h"
#include "src/stock/rows/stock_table.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace section_removal {

constexpr int open_for_update = 2;

// Order 1234 and its part 1234/1. Section S1 of 1234 holds the base line 1
// (5 back-ordered) and, in the part, line 1 (10 ordered, 6 allocated, the
// rest back-ordered) and line 2 (4 ordered and allocated); the base order
// has no line 2. Stock W1/A: 20 on hand, 10 allocated, 9 back-ordered.
// Without `part_links` the part lines have no cross references; line 2
// orders `second_product` (only A has a stock row).
std::string section_fixture(bool part_links, const char* second_product = "A") {
  const std::string links = part_links ? R"(row
0 "1234/1       1"
16 "1234         1"
32 "1234      S1        "
row
0 "1234/1       2"
16 "1234         2"
32 "1234      S1        "
)"
                                       : "";
  return R"(
system ST_INSTAL "YES"
system STQTYDEC "2"
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system PR_INSTAL "NO"
system WP_INSTAL "NO"
system OPPARTREL "NO"
table opmem.m
table oppaud.m
table opdtaus.m
table ophead.m
row
order_no "1234"
status "5"
row
order_no "1234/1"
status "5"
table opdet.m
row
order_no "1234"
lineno "   1"
16 "P"
78 "B"
warehouse "W1"
product "A"
qty_ordered 5.0
507 5.0
539 2.0
row
order_no "1234/1"
lineno "   1"
16 "P"
78 "B"
warehouse "W1"
product "A"
qty_ordered 10.0
210 6.0
507 10.0
515 6.0
539 2.0
row
order_no "1234/1"
lineno "   2"
16 "P"
78 " "
warehouse "W1"
product ")" + std::string(second_product) + R"("
qty_ordered 4.0
210 4.0
507 4.0
515 4.0
539 2.0
table stock.m
row
warehouse "W1"
product "A"
qty_in_stock 20.0
allocated_qty 10.0
back_order_qty 9.0
table oporigx.m
row
0 "1234         1"
16 "1234         1"
32 "1234      S1        "
)" + links + R"(table opsect.m
row
order_no "1234"
section "S1"
)";
}

// "ordered/allocated/status" of the stored line, or "-" when it is gone.
std::string line_state(const char* order, int line_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4d", order, line_no);
  opdet_rec line{};
  if (FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0) != 1) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%g/%g/%c", line.qty_ordered, line.qty_allocated, line.order_line_status[0]);
  return text;
}

// The original line and section of the line's cross reference, or "-".
std::string link_of(const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key);
  oporigx_rec link{};
  if (origx_read(origx_type::exact, 1, FileHandle(oporigx_file, 1), key, &link) != -1) return "-";
  return std::string(link.original_line, 14) + "|" + std::string(link.original_section, 20);
}

stock_rec stored_stock() {
  char key[121] = "W1A                   ";
  stock_rec row{};
  EXPECT_EQ(FileRead(stock_file, 1, "D", 1, key, 0, &row, 0), 1);
  return row;
}

// The contexts of part 1234/1 in order entry, holding its line 1.
struct PartEntry : OrderContexts {
  std::int32_t back_order_lines = 0;
  std::int32_t open_lines = 0;
  module_switches modules{1, 0, 0};
  PartEntry() : OrderContexts(order_mode::load_orders, open_for_update) {
    set_row_text(header.order_no, "1234/1");
    files.ophead = FileHandle(ophead_file, open_for_update);
    files.stock = FileHandle(stock_file, open_for_update);
    files.oporigx = FileHandle(oporigx_file, open_for_update);
    files.opsect = FileHandle(opsect_file, open_for_update);
    order.modules = &modules;
    order.back_orders = -1;
    order.back_order_lines = &back_order_lines;
    order.open_lines = &open_lines;
    line.line = stored_line("1234/1", 1);
    line.reading = -1;
  }
  void remove_section() {
    char reference[6] = "";
    part_section_remove(&order, &line, &header, reference);
  }
};

TEST(PartSections, TheSectionLeavesThePartAndItsStockIsFreed) {
  fixture::RunCompany company(section_fixture(true), "part_section", {"DA0282", "DA0277"});
  PartEntry part;
  part.remove_section();

  const stock_rec stock = stored_stock();
  EXPECT_DOUBLE_EQ(stock.allocated_qty, 0) << "both part lines' allocations are freed";
  EXPECT_DOUBLE_EQ(stock.back_order_qty, 19) << "every line of the section now waits whole: 15 + 4";

  EXPECT_EQ(line_state("1234/1", 1), "-");
  EXPECT_EQ(line_state("1234/1", 2), "-");
  EXPECT_EQ(link_of("1234/1       1"), "-");
  EXPECT_EQ(link_of("1234/1       2"), "-");
  EXPECT_EQ(line_state("1234", 1), "15/0/B") << "the base line takes line 1's whole quantity";
  EXPECT_EQ(line_state("1234", 2), "4/0/B") << "line 2 comes back as a new back-ordered line";
  EXPECT_EQ(link_of("1234         2"), "1234         2|1234      S1        ") << "in the section";

  char key[121] = "1234      ";
  ophead_rec base{};
  ASSERT_EQ(FileRead(ophead_file, 1, "D", 1, key, 0, &base, 0), 1);
  EXPECT_EQ(row_text(base.status), "4");

  // The context holds the line the part line's quantity went to, with its
  // summary: nothing moved, 15 ordered.
  EXPECT_EQ(std::string(part.line.line.order_no, 14), "1234         1");
  EXPECT_DOUBLE_EQ(part.line.line.qty_ordered, 15);
  EXPECT_DOUBLE_EQ(part.line.summary.qty_ordered, 15);
  EXPECT_DOUBLE_EQ(part.line.summary.qty_moved, 0);
  EXPECT_EQ(part.line.reading, -1);
}

// A removal that cannot go on ends the run. (The death test runs afresh
// on a company of its own, so each stop has a test of its own.)
void expect_stop(bool part_links, const char* second_product, const char* company_name, int exit_code,
                 const char* output, const std::string& keys = "") {
  fixture::RunCompany company(section_fixture(part_links, second_product), company_name, {"DA0282", "DA0277"},
                              keys);
  PartEntry part;
  // Open table handles do not survive a fork.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(part.remove_section(), testing::ExitedWithCode(exit_code), output);
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(PartSections, ALineWithoutItsLinkEndsTheRun) {
  expect_stop(false, "A", "part_section_gone", 1, "1234/1       1 is not on file");
}

TEST(PartSections, AStockRowThatCannotBeLockedEndsTheRun) {
  // Line 2's product has no stock row: the operator is told
  // ("prod_not_on_file1", then "stock_error") and the run ends as failed.
  expect_stop(true, "B", "part_section_no_stock", exit_status::failed, "", "<ENTER>\n<ENTER>\n<ENTER>\n");
}

}  // namespace section_removal
