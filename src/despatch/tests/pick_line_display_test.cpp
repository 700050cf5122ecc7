// The lines of the chosen order on the form "individual": the first page
// with product and service lines, paging with F6 and F3 over product lines,
// and the quantities each row shows.
#include "src/despatch/picking/lines/pick_line_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "src/despatch/tests/picking_orders.h"

namespace {

using namespace picking_fixture;

// Order 0000100 with product lines P01 ... (bin B1, allocated 5) and the
// service lines given by line number among them.
std::string order_with_lines(int products, const std::vector<int>& service_lines = {}) {
  std::string text = "table ophead.m\n" + header_text("0000100", "5") + "table opdet.m\n";
  int product = 0;
  for (int line = 1; product < products; ++line) {
    const bool service = std::find(service_lines.begin(), service_lines.end(), line) != service_lines.end();
    char code[16];
    std::snprintf(code, sizeof code, service ? "SRV%02d" : "P%02d", service ? line : ++product);
    text += line_text("0000100", line, service ? "S" : "P", service ? "  " : "W1", code, "B1", 5);
  }
  return text;
}

// last_row is the index of the last filled row, counted from 0, and -1 when the order shows no
// lines.
struct Display {
  int key;
  std::string first_product;
  std::string last_product;
  int last_row;
  std::string capture;
};

// The company is passed in so that one set of lines can be shown several times, each time with a
// fresh run that starts on the first page.
Display show_lines(PickingRunCompany& company, const std::string& keys) {
  pick_run run;
  pick_run_start(run, nullptr, nullptr, pick_caller_handles{});
  choose_order(run, "0000100");
  company.script(keys);
  openform("individual");
  run.gosub.call("get_details", [&] { get_details(run); });
  // An order without lines leaves last_row at -1, which must not be used as an index; row 0 is
  // read instead.
  const int last = run.last_row < 0 ? 0 : run.last_row;
  return {*Getfnkey(), run.line_products[0], run.line_products[last], run.last_row, company.capture()};
}

TEST(PickLineDisplay, PagesOfProductLinesGoRoundAfterTheLast) {
  // The form shows 8 rows: 25 lines give pages 1-8, 9-16, 17-24, 25 alone,
  // then 1-8 again; F3 goes back to the first page.
  PickingRunCompany company(order_with_lines(25), "pick_line_display_pages");
  const struct {
    const char* keys;
    const char* first;
    const char* last;
    int last_row;
  } cases[] = {
      {"", "P01", "P08", 7},
      {"<F6>\n", "P09", "P16", 7},
      {"<F6>\n<F6>\n", "P17", "P24", 7},
      {"<F6>\n<F6>\n<F6>\n", "P25", "P25", 0},
      {"<F6>\n<F6>\n<F6>\n<F6>\n", "P01", "P08", 7},
      {"<F6>\n<F6>\n<F3>\n", "P01", "P08", 7},
  };
  for (const auto& c : cases) {
    // After the paging keys, the first F9 leaves the lines and the second answers the
    // confirmation.
    const Display shown = show_lines(company, std::string(c.keys) + "<F9>\n<F9>\n");
    EXPECT_EQ(shown.key, fkey::accept) << c.keys;
    EXPECT_EQ(shown.first_product, c.first) << c.keys;
    EXPECT_EQ(shown.last_product, c.last) << c.keys;
    EXPECT_EQ(shown.last_row, c.last_row) << c.keys;
  }
  const std::string capture = show_lines(company, "<F6>\n<F6>\n<F6>\n<F9>\n<F9>\n").capture;
  // The last P25 drawn marks the final page, so a P24 found after it would be a row left over from
  // the page before.
  const std::size_t last_page = capture.rfind("P25");
  ASSERT_NE(last_page, std::string::npos) << capture;
  EXPECT_EQ(capture.find("P24", last_page), std::string::npos) << "the rows below the last line are empty";
}

TEST(PickLineDisplay, ServiceLinesShowOnTheFirstPageOnly) {
  // The service line takes one of the 8 rows, so the first page gets only seven products.
  PickingRunCompany company(order_with_lines(10, {2}), "pick_line_display_services");
  Display shown = show_lines(company, "<F9>\n<F9>\n");
  EXPECT_EQ(shown.first_product, "P01");
  EXPECT_EQ(shown.last_product, "P07") << "P01, SRV02, P02 ... P07";
  EXPECT_NE(shown.capture.find("SRV02"), std::string::npos) << shown.capture;
  // Going back with F3 does not bring the service line in again, and the freed row goes to P08.
  shown = show_lines(company, "<F3>\n<F9>\n<F9>\n");
  EXPECT_EQ(shown.last_product, "P08") << "after F3 product lines only";
  // Paging on starts after the last product shown, P07, not after a fixed 8: P08 to P10 follow in
  // three rows, ending at row 2.
  shown = show_lines(company, "<F6>\n<F9>\n<F9>\n");
  EXPECT_EQ(shown.first_product, "P08");
  EXPECT_EQ(shown.last_product, "P10");
  EXPECT_EQ(shown.last_row, 2);
}

TEST(PickLineDisplay, RowsShowTheQuantitiesAndTheConfirmationCanBeRefused) {
  PickingRunCompany company(order_with_lines(1), "pick_line_display_rows");
  // F9 leaves the lines and F1 refuses at the confirmation, so the key is abandon although the
  // question was shown.
  const Display shown = show_lines(company, "<F5>\n<F9>\n<F1>\n");
  EXPECT_EQ(shown.key, fkey::abandon);
  EXPECT_NE(shown.capture.find("Pick this order"), std::string::npos) << shown.capture;
  // Without back orders the outstanding and the quantity to pick are one
  // text and the back-order column a blank: ordered, despatched 0, 5, 5.
  EXPECT_NE(shown.capture.find("5.00     0.00     5.00     5.00"), std::string::npos) << shown.capture;
}

TEST(PickLineDisplay, ALineWithItsOwnDecimalsShowsThemAndTheFormatKeepsThem) {
  std::string rows = order_with_lines(1);
  // The field goes in ahead of the last 515, which puts it inside the row of the only order line.
  // If there were no such text, insert would throw rather than leave the line without its digit.
  rows.insert(rows.rfind("  515"), "  495 \"3\"\n");
  PickingRunCompany company(rows, "pick_line_display_decimals");
  pick_run run;
  pick_run_start(run, nullptr, nullptr, pick_caller_handles{});
  choose_order(run, "0000100");
  company.script("<F9>\n<F9>\n");
  openform("individual");
  run.gosub.call("get_details", [&] { get_details(run); });
  EXPECT_NE(company.capture().find("5.000    0.000"), std::string::npos) << company.capture();
  EXPECT_STREQ(run.qty_format, "%-20.3f") << "the last line's decimals stay in the format";
}

// A line whose decimals digit is a space takes the stock record's digit.
TEST(PickLineDisplay, ABlankLineDigitTakesTheStockRecordsDecimals) {
  std::string rows = order_with_lines(1);
  // The digit is present but blank, unlike in the test above, where the line's own "3" decides.
  rows.insert(rows.rfind("  515"), "  495 \" \"\n");
  // The stock record has the line's warehouse W1 and product P01, so it is the one that belongs to
  // the line; its "3" turns 5 into 5.000.
  rows += "table stock.m\nrow\n  0 \"W1\"\n  2 \"P01\"\n  332 \"EA\"\n  496 \"3\"\n";
  PickingRunCompany company(rows, "pick_line_display_stock_decimals");
  pick_run run;
  pick_run_start(run, nullptr, nullptr, pick_caller_handles{});
  choose_order(run, "0000100");
  company.script("<F9>\n<F9>\n");
  openform("individual");
  run.gosub.call("get_details", [&] { get_details(run); });
  EXPECT_NE(company.capture().find("5.000    0.000"), std::string::npos) << company.capture();
}

TEST(PickLineDisplay, AnOrderWithoutLinesShowsEmptyPagesAndCanBeConfirmed) {
  // Only the header is written, so there is nothing to page over; F6 and F3 must still return to
  // the form and leave both F9s to work as usual.
  PickingRunCompany company("table ophead.m\n" + header_text("0000100", "5"), "pick_line_display_none");
  const Display shown = show_lines(company, "<F6>\n<F3>\n<F9>\n<F9>\n");
  EXPECT_EQ(shown.key, fkey::accept);
  EXPECT_EQ(shown.last_row, -1);
  EXPECT_EQ(shown.first_product, "");
}

}  // namespace
