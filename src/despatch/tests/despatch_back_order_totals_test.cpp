// The stored totals of both orders after a despatch confirmed with a back
// order: each header's net value, gross value and cost are those of the
// lines it holds afterwards, not the whole order's from before the split.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "tools/program_run.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

// Order 100 of C1 worth 40.00 net, 48.00 gross and 9.00 cost in its header,
// as order entry stored it, with the lines given; P1 costs 2.25, P2 2.50.
std::string order_with(const std::string& lines) {
  return "table ophead.m\nrow\n  0 \"0000000100\"\n  22 \"C1\"\n  338 \"6\"\n  747 \"N\"\n"
         "  993 40.0\n  1001 40.0\n  1009 48.0\n  1017 48.0\n  1025 9.0\n  1033 9.0\n"
         "table slcust.m\nrow\n  0 \"C1\"\n"
         "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 20.0\n  674 2.25\n"
         "row\n  0 \"01\"\n  2 \"P2\"\n  602 \"N\"\n  618 20.0\n  674 2.5\n"
         "table opdet.m\n" +
         lines;
}

// A product line allocated in full at 10.00 a unit, taxed at 20%, costing
// its product's standard cost.
std::string line(int number, const char* product, double quantity, double unit_cost) {
  const std::string qty = std::to_string(quantity), cost = std::to_string(unit_cost);
  char key[16];
  std::snprintf(key, sizeof key, "0000000100%4d", number);
  return std::string("row\n  0 \"") + key + "\"\n  16 \"P\"\n  18 \"01\"\n  22 \"" + product + "\"\n" +
         "  202 " + qty + "\n  210 " + qty + "\n  234 10.0\n  250 " + std::to_string(quantity * 10) + "\n" +
         "  266 " + cost + "\n  451 20.0\n  507 " + qty + "\n  515 " + qty + "\n  539 10.0\n  555 " + cost + "\n  700 \"V20\"\n";
}

struct order_figures {
  double net = 0, gross = 0, cost = 0;
};

}  // namespace

// Half of one line, or the first of two lines, despatched and the rest
// back-ordered (F6): each order's header holds 20.00 net, 24.00 gross and
// the cost of its own units, the sum of its lines.
TEST(DespatchBackOrderTotals, BothHeadersAreRecountedFromTheirLines) {
  struct Case {
    const char* name;
    std::string lines;
    const char* quantities;  // typed on the line screen
    order_figures despatched, back_order;
  };
  const Case cases[] = {
      {"one line split", line(1, "P1", 4, 2.25), "2<F9>\n", {20, 24, 4.5}, {20, 24, 4.5}},
      {"second line back-ordered", line(1, "P1", 2, 2.25) + line(2, "P2", 2, 2.5), "2<F9>\n0<F9>\n", {20, 24, 4.5},
       {20, 24, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DespatchCompany company("system OPLASTORD \"0000000500\"\n" + order_with(c.lines), "desp_bo_totals");
    const fixture::ProgramRun run = fixture::run_suite(
        company.path(), "op:despatch_confirm", std::string("0000000100<F9>\n<F7>\n") + c.quantities + "<F6>\n<ENTER>\n<F1>\n",
        "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    ASSERT_NE(run.capture.find("Back order 000501 created"), std::string::npos) << run.capture;
    const std::vector<ophead_rec> headers = fixture::rows_of<ophead_rec>(company.file("op/ophead.m"));
    ASSERT_EQ(headers.size(), 2u);
    const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    for (const ophead_rec& header : headers) {
      const std::string order(header.order_no, 10);
      SCOPED_TRACE(order);
      const order_figures& want = order == "0000000100" ? c.despatched : c.back_order;
      double line_values = 0;
      for (const opdet_rec& l : lines)
        if (std::string(l.order_no, 10) == order) line_values += l.value;
      EXPECT_DOUBLE_EQ(header.net_value, line_values);
      EXPECT_DOUBLE_EQ(header.net_value, want.net);
      EXPECT_DOUBLE_EQ(header.gross_value, want.gross);
      EXPECT_DOUBLE_EQ(header.order_cost, want.cost);
      EXPECT_DOUBLE_EQ(header.net_value_base, want.net);
      EXPECT_DOUBLE_EQ(header.gross_value_base, want.gross);
      EXPECT_DOUBLE_EQ(header.order_cost_base, want.cost);
    }
  }
}
