// The close of a part-despatched order without a back order: stock given
// back, lines kept at what went or deleted, the order discount scaled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/despatch/confirmation/despatch_completion.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/order/despatch_order_checks.h"
#include "src/despatch/confirmation/order/despatch_order_close.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

std::string stock_item(const char* product) {
  return std::string("row\n  0 \"01\"\n  2 \"") + product + "\"\n  602 \"N\"\n  618 30.0\n  626 20.0\n  634 20.0\n";
}

std::string order_line(int number, const char* product, double allocated, double despatched, const char* status) {
  char key[16];
  std::snprintf(key, sizeof key, "0000000100%4d", number);
  const std::string a = std::to_string(allocated), d = std::to_string(despatched);
  return std::string("row\n  0 \"") + key + "\"\n  16 \"P\"\n  18 \"01\"\n  22 \"" + product + "\"\n  78 \"" + status +
         "\"\n  202 " + a + "\n  210 " + a + "\n  218 " + d + "\n  234 10.0\n  250 " + std::to_string(10 * allocated) +
         "\n  507 " + a + "\n  515 " + a + "\n  523 " + d + "\n  539 10.0\n";
}

struct closed_order {
  ophead_rec header;
  std::vector<opdet_rec> lines;
  std::vector<stock_rec> stock;
  std::vector<opdeth_rec> history;
  std::vector<opdetl_rec> line_lp;
  double legal_paper_total = 0;
};

// The order closed in one document; with a key, while another process
// holds that row of the table (the close's wait for it bounded short).
closed_order close_order(const char* mode, double discount, const std::string& lines,
                         const std::string& extra = "", const std::vector<std::string>& features = {},
                         const std::string& held_stock = "", const char* held_table = "st/stock.m") {
  const std::string rows = "system OPINDEMAND \"NOUPDATE\"\ntable ophead.m\nrow\n  0 \"0000000100\"\n  22 \"C1\"\n  262 \"05/01/25\"\n  338 \"6\"\n  374 " +
                           std::to_string(discount) + "\ntable stock.m\n" + stock_item("P1") + stock_item("P2") +
                           "table opdet.m\n" + lines + extra;
  DespatchCompany company(rows, "desp_close", features, "<ENTER>\n");
  despatch_run run;
  EXPECT_FALSE(despatch_start_up(run, mode, "0000000100", "").has_value());
  EXPECT_EQ(lock_order_header("0000000100", &run.header, &run.header_lp), -1);
  run.local_decimals = 2;
  const auto close = [&] {
    despatch_document_begin(run);
    run.gosub.call("L1950", [&] { L1950(run); });
    EXPECT_EQ(despatch_document_end(run, "order_rolled_back"), held_stock.empty());
  };
  if (held_stock.empty()) {
    close();
  } else {
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    fixture::while_row_held_elsewhere(company.file(held_table), held_stock, close);
    unsetenv("CYCLOR_LOCKWAIT");
  }
  closed_order result{};
  result.legal_paper_total = run.legal_paper_total;
  EXPECT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &result.header, sizeof result.header));
  result.lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  result.stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  result.history = fixture::rows_of<opdeth_rec>(company.file("op/opdeth.m"));
  result.line_lp = fixture::rows_of<opdetl_rec>(company.file("op/opdetl.m"));
  return result;
}

TEST(DespatchOrderClose, OrderReducedToWhatWent) {
  const std::string lines = order_line(1, "P1", 10, 4, "P") + order_line(2, "P2", 10, 8, "P") +
                            order_line(3, "P2", 5, 0, " ");
  for (const char* mode : {"N", ""}) {
    const closed_order closed = close_order(mode, 10, lines);
    ASSERT_EQ(closed.lines.size(), 2u) << mode;  // line 3 went
    EXPECT_EQ(closed.lines[0].order_line_status[0], 'D');
    EXPECT_DOUBLE_EQ(closed.lines[0].value, 40);
    EXPECT_DOUBLE_EQ(closed.lines[1].value, 80);
    // 10 on a gross of 250 before (4 %), 120 despatched.
    EXPECT_DOUBLE_EQ(closed.header.order_discount, 4.8) << mode;
    EXPECT_STREQ(closed.header.date_despatched, "05/01/25");
    ASSERT_EQ(closed.stock.size(), 2u);
    // P1 gives back 6 of its allocation; P2 2 and 5.
    EXPECT_DOUBLE_EQ(closed.stock[0].allocated_qty, 14) << mode;
    EXPECT_DOUBLE_EQ(closed.stock[1].allocated_qty, 13) << mode;
    // Modes "I" and "N" also lower the customer-order quantity.
    EXPECT_DOUBLE_EQ(closed.stock[0].back_order_qty, *mode ? 14 : 20) << mode;
  }
}

TEST(DespatchOrderClose, DiscountFollowsTheDespatchedShare) {
  const struct {
    double allocated1, despatched1, allocated2, despatched2, discount, expected;
  } cases[] = {
      {10, 4, 10, 8, 10, 6},  // 10 on 200 is 5 %; 120 despatched
      {0, 0, 0, 0, 10, 0},    // no gross before: no discount
  };
  for (const auto& c : cases) {
    const std::string lines = order_line(1, "P1", c.allocated1, c.despatched1, "P") +
                              order_line(2, "P2", c.allocated2, c.despatched2, "P");
    EXPECT_DOUBLE_EQ(close_order("N", c.discount, lines).header.order_discount, c.expected) << c.allocated1;
  }
}

// A stock row another user holds past the bound refuses the whole close:
// the stock already given back, the lines and the discount stay as they were.
TEST(DespatchOrderClose, AStockRowHeldRefusesTheWholeClose) {
  const std::string lines = order_line(1, "P1", 10, 4, "P") + order_line(2, "P2", 10, 8, "P") +
                            order_line(3, "P2", 5, 0, " ");
  const closed_order closed = close_order("N", 10, lines, "", {}, "01P2                  ");
  ASSERT_EQ(closed.lines.size(), 3u);
  EXPECT_EQ(closed.lines[0].order_line_status[0], 'P');
  EXPECT_DOUBLE_EQ(closed.header.order_discount, 10);
  ASSERT_EQ(closed.stock.size(), 2u);
  EXPECT_DOUBLE_EQ(closed.stock[0].allocated_qty, 20);
  EXPECT_DOUBLE_EQ(closed.stock[0].back_order_qty, 20);
}

// With legal paper, a kept line's legal-paper record that cannot be written
// (another user holds it) refuses the whole close as a held stock row does.
TEST(DespatchOrderClose, ALegalPaperLineHeldRefusesTheWholeClose) {
  const std::string lines = order_line(1, "P1", 10, 4, "P") + order_line(3, "P2", 5, 0, " ");
  const std::string legal_paper =
      despatch_fixture::legal_paper_settings + "table opheadl.m\nrow\n  0 \"0000000100\"\n"
      "table opdetl.m\nrow\n  0 \"0000000100   1\"\nrow\n  0 \"0000000100   3\"\n";
  const closed_order closed = close_order("N", 10, lines, legal_paper, {}, "0000000100   1", "op/opdetl.m");
  ASSERT_EQ(closed.lines.size(), 2u);
  EXPECT_EQ(closed.lines[0].order_line_status[0], 'P');
  EXPECT_DOUBLE_EQ(closed.header.order_discount, 10);
  ASSERT_EQ(closed.stock.size(), 2u);
  EXPECT_DOUBLE_EQ(closed.stock[0].allocated_qty, 20);
  EXPECT_DOUBLE_EQ(closed.stock[1].allocated_qty, 20);
}

// With legal paper, a kept line without its legal-paper record is not given
// the record of the line before: that record's amounts count once in the
// order's legal-paper total, and it stays the first line's own.
TEST(DespatchOrderClose, ALineWithoutItsLegalPaperRowTakesNoOtherLinesRow) {
  const std::string lines = order_line(1, "P1", 10, 4, "P") + order_line(2, "P2", 10, 8, "P");
  const std::string legal_paper =
      despatch_fixture::legal_paper_settings + "table opheadl.m\nrow\n  0 \"0000000100\"\n  icms_rate 10.0\n"
      "table opdetl.m\nrow\n  0 \"0000000100   1\"\n  icms_tax_type \"1\"\n";
  const closed_order closed = close_order("N", 10, lines, legal_paper);
  ASSERT_EQ(closed.lines.size(), 2u);
  EXPECT_EQ(closed.lines[1].order_line_status[0], 'D');
  ASSERT_EQ(closed.line_lp.size(), 1u);
  EXPECT_STREQ(closed.line_lp[0].key, "0000000100   1");
  // Line 1 despatched 4 at 10: ICMS 10 % of 40.
  EXPECT_DOUBLE_EQ(closed.line_lp[0].icms_value, 4);
  EXPECT_DOUBLE_EQ(closed.legal_paper_total, 4);
}

// With discount schemes, a line deleted for having nothing despatched takes
// with it the history rows of the free lines it earned; another line's stay.
TEST(DespatchOrderClose, ADeletedLineTakesItsFreeLinesHistory) {
  const std::string lines = order_line(1, "P1", 10, 4, "P") + order_line(3, "P2", 5, 0, " ");
  const std::string history =
      "table opdeth.m\nrow\n  line_key \"0000000100   4\"\n  display_key \"0000000100   10001\"\n"
      "row\n  line_key \"0000000100   5\"\n  display_key \"0000000100   30001\"\n"
      "table cgrepos.m\n";
  const closed_order closed = close_order("N", 0, lines, history, {"DA0514"});
  ASSERT_EQ(closed.lines.size(), 1u);
  ASSERT_EQ(closed.history.size(), 1u);
  EXPECT_STREQ(closed.history[0].line_key, "0000000100   4");
}

// A named order completed without questions and closed at what went: the
// shipping details held in the header's extension (its postcode) are kept,
// not read back over by the close.
TEST(DespatchOrderClose, ANamedCloseKeepsTheShippingDetailsOfTheHeadersExtension) {
  const std::string rows = "system OPINDEMAND \"NOUPDATE\"\ntable ophdrpc.m\ntable ophead.m\nrow\n  0 \"0000000100\"\n"
                           "  22 \"C1\"\n  262 \"05/01/25\"\n  338 \"6\"\ntable stock.m\n" + stock_item("P1") +
                           stock_item("P2") + "table opdet.m\n" + order_line(1, "P1", 10, 10, "D") +
                           order_line(2, "P2", 10, 4, "P");
  DespatchCompany company(rows, "desp_close_ext", {"DA0820"}, "<ENTER>\n");
  despatch_run run;
  ASSERT_FALSE(despatch_start_up(run, "I", "0000000100", "").has_value());
  ASSERT_EQ(lock_order_header("0000000100", &run.header, &run.header_lp, &run.header_ext), -1);
  // As the shipping details leave it.
  std::snprintf(run.header_ext.postcode, sizeof run.header_ext.postcode, "AB1 2CD");
  std::memcpy(run.saved_vehicle_ref, run.header.vehicle_ref, sizeof run.saved_vehicle_ref);
  run.local_decimals = 2;
  run.despatchable_lines = 2;
  run.lines_despatched = 1;
  despatch_order_begin(run);
  run.gosub.call("L8000", [&] { L8000(run); });
  ASSERT_TRUE(despatch_order_end(run));
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
  EXPECT_EQ(header.status[0], '7');
  ASSERT_EQ(fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).at(1).order_line_status[0], 'D');
  char row[46] = {};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophdrpc.m"), "0000000100", row, sizeof row));
  EXPECT_NE(std::string(row, sizeof row).find("AB1 2CD"), std::string::npos);
}

}  // namespace
