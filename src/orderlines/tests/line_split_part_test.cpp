// A line of a part of a split order, once entered, keeps only what it has
// allocated: the rest goes back to the original order, and a part left
// without lines is closed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/globals/keys.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/orderlines/line_steps/line_split_part.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/stock/rows/stock_table.h"
#include "tools/child_at_terminal.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr int update = 2;

// Original order 1234 (line 1: 5 back-ordered) and its part 1234/1, whose
// lines 1 (10 ordered) and 2 (4 ordered) come from section S1 of 1234.
const char* const split_order = R"(
system ST_INSTAL "YES"
system STQTYDEC "2"
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system PR_INSTAL "NO"
system OPPARTREL "NO"
table opmem.m
table oppaud.m
table opdtaus.m
table ophead.m
row
order_no "1234"
status "4"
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
warehouse "W1"
product "A"
qty_ordered 10.0
507 10.0
539 2.0
row
order_no "1234/1"
lineno "   2"
16 "P"
warehouse "W1"
product "A"
qty_ordered 4.0
507 4.0
539 2.0
table stock.m
row
warehouse "W1"
product "A"
qty_in_stock 20.0
table oporigx.m
row
0 "1234         1"
16 "1234         1"
32 "1234      S1        "
row
0 "1234/1       1"
16 "1234         1"
32 "1234      S1        "
row
0 "1234/1       2"
16 "1234         2"
32 "1234      S1        "
table opsect.m
row
order_no "1234"
section "S1"
)";

// "ordered/allocated/status" of the stored line, or "-" when it is gone.
std::string line_state(const char* order, int line_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4d", order, line_no);
  opdet_rec line{};
  if (FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0) != 1) return "-";
  char text[64];
  const char status = line.order_line_status[0] ? line.order_line_status[0] : ' ';
  std::snprintf(text, sizeof text, "%g/%g/%c", line.qty_ordered, line.qty_allocated, status);
  return text;
}

char header_status(const char* order) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order);
  ophead_rec header{};
  EXPECT_EQ(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0), 1);
  return header.status[0];
}

// Line entry on part 1234/1 holding its line 1 as fetched (10 ordered),
// now with `allocated` allocated.
struct PartLineEntry : OrderContexts {
  module_switches modules{1, 0, 0};
  explicit PartLineEntry(double allocated) : OrderContexts(order_mode::sales_order, update) {
    set_row_text(header.order_no, "1234/1");
    files.ophead = FileHandle(ophead_file, update);
    files.stock = FileHandle(stock_file, update);
    files.oporigx = FileHandle(oporigx_file, update);
    files.opsect = FileHandle(opsect_file, update);
    order.modules = &modules;
    order.orig_orders = -1;
    line.line = stored_line("1234/1", 1);
    line.reading = -1;
    line.summary.qty_ordered = line.line.qty_ordered;
    line.line.qty_allocated = allocated;
    line.line.unit_qty_allocated = allocated;
  }
};

}  // namespace

// Without sections: the part line keeps its allocation and its rest goes
// to the original order's line, and the row is left on F8; a line whose
// allocation still covers its order, or an abandoned row, moves nothing.
TEST(SplitPartLine, ThePartKeepsItsAllocationAndTheRestGoesBack) {
  struct Case {
    double allocated;
    int step_index;
    const char* part_line, *original_line;
    int returned;
  } cases[] = {
      {6, -99, "6/6/ ", "9/0/B", -1},
      {10, -99, "10/0/ ", "5/0/B", 0},  // nothing moved
      {6, -1, "10/0/ ", "5/0/B", 0},    // the row was abandoned
      {6, -2, "10/0/ ", "5/0/B", 0},
  };
  for (const Case& c : cases) {
    fixture::RunCompany company(split_order, "split_part_base", {"DA0282"});
    PartLineEntry entry(c.allocated);
    *Getfnkey() = fkey::accept;
    EXPECT_EQ(split_part_line_return(&entry.order, &entry.line, c.step_index), c.returned) << c.allocated;
    EXPECT_EQ(line_state("1234/1", 1), c.part_line) << c.allocated;
    EXPECT_EQ(line_state("1234", 1), c.original_line) << c.allocated;
    EXPECT_EQ(*Getfnkey(), c.returned ? fkey::f8 : fkey::accept);
    EXPECT_EQ(header_status("1234/1"), '5');
  }
}

// A part line with nothing allocated goes whole to the original order; the
// part, once left without lines, is closed.
TEST(SplitPartLine, APartWhoseLastLineGoesIsClosed) {
  fixture::RunCompany company(std::string(split_order), "split_part_last", {"DA0282"});
  PartLineEntry second(0);
  second.line.line = stored_line("1234/1", 2);
  second.line.summary.qty_ordered = 4;
  ASSERT_EQ(split_part_line_return(&second.order, &second.line, -99), -1);
  EXPECT_EQ(header_status("1234/1"), '5') << "line 1 is still there";
  PartLineEntry first(0);
  ASSERT_EQ(split_part_line_return(&first.order, &first.line, -99), -1);
  EXPECT_EQ(line_state("1234/1", 1), "-");
  EXPECT_EQ(line_state("1234", 1), "15/0/B");
  EXPECT_EQ(header_status("1234/1"), '9');
}

// The original order's own line is no part line: nothing moves.
TEST(SplitPartLine, TheOriginalOrdersOwnLineStays) {
  fixture::RunCompany company(split_order, "split_part_original", {"DA0282"});
  PartLineEntry entry(0);
  entry.line.line = stored_line("1234", 1);
  EXPECT_EQ(split_part_line_return(&entry.order, &entry.line, -99), 0);
  EXPECT_EQ(line_state("1234", 1), "5/0/B");
}

// With sections, a part line left with nothing allocated asks whether its
// whole section leaves the part: F5 takes both part lines of S1 back, F1
// returns only this line.
TEST(SplitPartLine, ALineLeftWithNothingMayTakeItsSectionOutOfThePart) {
  struct Case {
    const char* script;
    const char* second_part_line;
  } cases[] = {{"<F5>\n", "-"}, {"<F1>\n", "4/0/ "}};
  for (const Case& c : cases) {
    fixture::RunCompany company(split_order, "split_part_section", {"DA0282", "DA0277"}, c.script);
    PartLineEntry entry(0);
    entry.order.sections = -1;
    std::snprintf(entry.line.section, sizeof entry.line.section, "%-10.10s", "S1");
    EXPECT_EQ(split_part_line_return(&entry.order, &entry.line, -99), -1) << c.script;
    EXPECT_NE(company.capture().find("remove the whole section?"), std::string::npos) << company.capture();
    EXPECT_EQ(line_state("1234/1", 1), "-") << c.script;
    EXPECT_EQ(line_state("1234/1", 2), c.second_part_line) << c.script;
  }
}

namespace {

// What the row's store allocates once it is stored again after the
// question (another user's stock freed meanwhile, or not).
double allocated_again = 0;
int stores_made = 0;

// A step that stores part line 1 of 1234/1 in the row's transaction, its
// description marked, with nothing allocated the first time; it finishes
// the line.
int stores_unallocated(order_ctx* order, line_ctx* line, stock_context*) {
  if (!line_transaction_begin()) return -1;
  std::string key = opdet_key("1234/1", 1);
  opdet_rec row{};
  if (dbi_read(order->files->opdet, readmode::exact, key.data(), 1, lockflag::lock, &row, sizeof row) < 0) return -1;
  set_row_text(row.description, "STORED");
  row.qty_allocated = row.unit_qty_allocated = stores_made++ == 0 ? 0 : allocated_again;
  if (dbi_rewrt(order->files->opdet, &row, sizeof row, 1) < 0) return -1;
  line->line = row;
  return -99;
}
line_step_fn storing(line_step_id) { return stores_unallocated; }

}  // namespace

// In line entry the section question waits with the row's transaction
// rolled back: another user takes the part line free and as it was. Once
// answered, the row is stored again and the answer carried out in the
// row's transaction; a line that has an allocation once stored again
// returns only its rest, whatever was answered.
TEST(SplitPartLine, TheSectionQuestionWaitsWithNothingHeld) {
  struct Case {
    const char* name;
    const char* key;
    double allocated_again;
    const char* first_part_line, *second_part_line;
  } cases[] = {{"F5", "\033[15~", 0, "-", "-"},
               {"F1", "\033OP", 0, "-", "4/0/ "},
               {"F5, stock freed meanwhile", "\033[15~", 6, "6/6/ ", "4/0/ "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(split_order, "split_part_unheld", {"DA0282", "DA0277"});
    fixture::ChildAtTerminal child([&c] {
      allocated_again = c.allocated_again;
      PartLineEntry entry(10);
      entry.order.sections = -1;
      std::snprintf(entry.line.section, sizeof entry.line.section, "%-10.10s", "S1");
      stock_context work{};
      line_transaction_arm(true);
      if (run_step_column(&entry.order, &entry.line, &work, order_steps(), 1, storing) != -99) return 10;
      if (!line_transaction_commit()) return 11;
      return 20;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.shows("remove the whole section?"));
    std::string key = opdet_key("1234/1", 1);
    opdet_rec meanwhile{};
    int status = dbstatus::locked;
    for (int tries = 0; tries < 20 && status == dbstatus::locked; ++tries) {
      status = fixture::read_locked_meanwhile(company.file("op/opdet.m"), key.c_str(), meanwhile);
      if (status == dbstatus::locked) usleep(100000);
    }
    EXPECT_GE(status, 0) << "the part line is free while the question waits";
    EXPECT_EQ(field_text(meanwhile.description, 22), "") << "nothing stored stands while the question waits";
    child.type(c.key);
    EXPECT_EQ(child.exit_code(), 20);
    EXPECT_EQ(line_state("1234/1", 1), c.first_part_line);
    EXPECT_EQ(line_state("1234/1", 2), c.second_part_line);
  }
}
