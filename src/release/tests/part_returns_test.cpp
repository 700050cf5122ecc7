// Order parts keep what is allocated or despatched: the rest goes back to
// the base order's line, or to a new back-ordered line of the base order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/release/backorders/part_returns.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Each test that touches tables builds a company from the fixture text, reads the part line into a
// record of its own, calls one return function and then reads the stored rows again by key. The
// caller's record and the stored row are checked apart, because a return can leave them different.
// Quantities are chosen so that what the part keeps and what the base order gains add up to the
// units there were before.
constexpr int open_for_update = 2;

// Part 1234/1 line 1: 10 of A ordered at 2.00, `allocated` allocated,
// `despatched` despatched; the base order 1234 with (when `base_line`) its
// line 1 of 5.
std::string part_fixture(double allocated, double despatched, bool base_line) {
  // The arguments fill 210 and 218, then 515 and 523, then the base row, then the stock row's
  // allocated_qty, so stock and line start in agreement. snprintf cuts silently: text past 2047
  // characters would lose the tables at its end.
  char text[2048];
  std::snprintf(text, sizeof text, R"(
system ST_INSTAL "YES"
system STQTYDEC "2"
table ophead.m
row
order_no "1234"
status "5"
row
order_no "1234/1"
status "5"
table opdet.m
row
order_no "1234/1"
lineno "   1"
16 "P"
78 " "
warehouse "W1"
product "A"
qty_ordered 10.0
210 %f
218 %f
507 10.0
515 %f
523 %f
539 2.0
%s
table stock.m
row
warehouse "W1"
product "A"
qty_in_stock 20.0
allocated_qty %f
table oporigx.m
table opsect.m
)",
                allocated, despatched, allocated, despatched,
                base_line ? "row\norder_no \"1234\"\nlineno \"   1\"\n16 \"P\"\nwarehouse \"W1\"\nproduct \"A\"\n"
                            "qty_ordered 5.0\n218 1.0\n507 5.0\n523 1.0\n539 2.0\n"
                          : "",
                allocated);
  return text;
}

bool stored_line(const char* key_text, opdet_rec* line) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  return FileRead(opdet_file, 1, "D", 1, key, 0, line, 0) == 1;
}

// EXPECT and not ASSERT, which needs a function returning void; a missing line is reported and the
// test still goes on.
opdet_rec part_line() {
  opdet_rec line{};
  EXPECT_TRUE(stored_line("1234/1       1", &line));
  return line;
}

// Returns towards base order 1234 with all three tables open for update. The tests take -1 for a
// completed return and 1 for a refused one.
int call_return(opdet_rec* line) {
  char reference[6] = "";
  return part_line_return(FileHandle(oporigx_file, open_for_update), FileHandle(opdet_file, open_for_update),
                          FileHandle(opsect_file, open_for_update), line, 2, "1234                ", 0, 0, reference);
}

}  // namespace

// The part keeps its 6 allocated, worth 6 x 2.00 = 12. The other 4 join the base line's 5, giving
// 9 worth 18.
TEST(PartReturns, TheRestGoesToTheBaseOrdersLine) {
  fixture::RunCompany company(part_fixture(6, 0, true), "part_base");
  opdet_rec line = part_line();
  ASSERT_EQ(call_return(&line), -1);
  opdet_rec stored{};
  ASSERT_TRUE(stored_line("1234/1       1", &stored));
  EXPECT_EQ(double{stored.qty_ordered}, 6);
  EXPECT_EQ(stored.order_line_status[0], ' ');
  EXPECT_DOUBLE_EQ(stored.value, 12);
  ASSERT_TRUE(stored_line("1234         1", &stored));
  EXPECT_EQ(double{stored.qty_ordered}, 9);
  EXPECT_EQ(double{stored.qty_despatched}, 0) << "its despatched quantities are cleared";
  EXPECT_DOUBLE_EQ(stored.value, 18);
  // The stored part line has a blank status while this record says B, so the record is no copy of
  // the stored row after the call.
  EXPECT_EQ(line.order_line_status[0], 'B') << "the caller's copy of the part line";
}

// The 10 - 6 = 4 left over are written under the part line's own number with nothing allocated,
// and the base header goes from status 5 to 4.
TEST(PartReturns, WithoutABaseLineANewBackOrderedLineIsWritten) {
  fixture::RunCompany company(part_fixture(6, 0, false), "part_new_line");
  opdet_rec line = part_line();
  ASSERT_EQ(call_return(&line), -1);
  opdet_rec stored{};
  ASSERT_TRUE(stored_line("1234         1", &stored));
  EXPECT_EQ(double{stored.qty_ordered}, 4);
  EXPECT_EQ(double{stored.qty_allocated}, 0);
  EXPECT_EQ(stored.order_line_status[0], 'B');
  char key[121] = "1234      ";
  ophead_rec header{};
  ASSERT_EQ(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0), 1);
  EXPECT_EQ(row_text(header.status), "4");
}

// The base order's line is held by another user past the bound: it is not
// taken for missing. The return is refused whole and told: the part line
// keeps its 10, the base line its 5 - no unit vanishes.
TEST(PartReturns, AHeldBaseLineRefusesTheWholeReturn) {
  fixture::RunCompany company(part_fixture(6, 0, true), "part_base_held");
  int holder = -1;
  const int child = fixture::with_row_held(
      [&] {
        holder = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
        char key[121] = "1234         1";
        opdet_rec base{};
        // dbi_read answers 0 on success, whereas the FileRead calls here are checked against 1.
        ASSERT_EQ(dbi_read(holder, 1, key, 1, 1, &base, sizeof base), 0);
      },
      [](char) {},
      [] {
        // Set in the child only, so the short wait does not reach the other tests.
        setenv("CYCLOR_LOCKWAIT", "0.2", 1);
        opdet_rec line = part_line();
        const int answer = call_return(&line);
        // Each failed check adds its own power of two, so one exit code names them all: 5 means
        // not refused and not told.
        return (answer == 1 ? 0 : 1) + (line.qty_ordered == 10 ? 0 : 2) +
               (fixture::run_log_text().find("1234/1       1 was not returned") != std::string::npos ? 0 : 4);
      });
  EXPECT_EQ(child, 0) << "1: not refused; 2: the caller's copy changed; 4: not told";
  dbi_close(holder, 0);
  opdet_rec stored{};
  ASSERT_TRUE(stored_line("1234/1       1", &stored));
  EXPECT_EQ(double{stored.qty_ordered}, 10);
  EXPECT_EQ(double{stored.qty_allocated}, 6);
  ASSERT_TRUE(stored_line("1234         1", &stored));
  EXPECT_EQ(double{stored.qty_ordered}, 5);
}

// Nothing is kept, so all 10 join the base line's 5 and the part line goes.
TEST(PartReturns, APartLineWithNothingAllocatedIsDeleted) {
  fixture::RunCompany company(part_fixture(0, 0, true), "part_nothing");
  opdet_rec line = part_line();
  ASSERT_EQ(call_return(&line), -1);
  opdet_rec stored{};
  EXPECT_FALSE(stored_line("1234/1       1", &stored));
  ASSERT_TRUE(stored_line("1234         1", &stored));
  EXPECT_EQ(double{stored.qty_ordered}, 15);
  EXPECT_EQ(std::string(line.order_no, 14), "1234         1") << "the caller now holds the base line";
}

// Stock and lines move by different amounts. Stock shifts the 5 - 3 = 2 allocated but not
// despatched into back order; the base line gains the 10 - 3 = 7 not despatched, 5 + 7 = 12.
TEST(PartReturns, DespatchShortfallMovesStockToBackOrder) {
  // 5 allocated, 3 despatched.
  fixture::RunCompany company(part_fixture(5, 3, true), "part_despatch");
  opdet_rec line = part_line();
  char reference[6] = "";
  despatch_shortfall_return("1234/1", &line, 2, reference);
  char key[121];
  std::snprintf(key, sizeof key, "W1%-20.20s", "A");
  stock_rec stock{};
  ASSERT_EQ(FileRead(stock_file, 1, "D", 1, key, 0, &stock, 0), 1);
  EXPECT_EQ(double{stock.allocated_qty}, 3);
  EXPECT_EQ(double{stock.back_order_qty}, 2);
  opdet_rec stored{};
  ASSERT_TRUE(stored_line("1234/1       1", &stored));
  EXPECT_EQ(double{stored.qty_ordered}, 3);
  EXPECT_EQ(stored.order_line_status[0], 'D');
  ASSERT_TRUE(stored_line("1234         1", &stored));
  EXPECT_EQ(double{stored.qty_ordered}, 12);
}

// The "B" and the four-character line number fill the buffer's five places, leaving one for the
// terminator.
TEST(PartReturns, BundleReferenceOfAHeaderLine) {
  char reference[6] = "";
  bundle_header_ref("1234/1      12", reference);
  EXPECT_STREQ(reference, "B  12");
}

// Here the handles come through the order context, which only points at `files`, so `files` has to
// outlive the call. With nothing allocated the context's line is replaced by the base line, 5 + 10
// = 15.
TEST(PartReturns, AReducedLineSettlesOnTheBaseLineWhenItGoes) {
  fixture::RunCompany company(part_fixture(0, 0, true), "part_settle");
  order_files files{};
  files.opdet = FileHandle(opdet_file, open_for_update);
  files.oporigx = FileHandle(oporigx_file, open_for_update);
  files.opsect = FileHandle(opsect_file, open_for_update);
  order_ctx order{};
  order.files = &files;
  line_ctx line{};
  line.line = part_line();
  ophead_rec header{};
  char reference[6] = "";
  part_line_backorder(&order, &line, &header, reference);
  EXPECT_EQ(std::string(line.line.order_no, 14), "1234         1");
  EXPECT_EQ(double{line.line.qty_ordered}, 15);
}
