// The quantity-break window: the pointer at the break the quantity reaches,
// the "no discount" and "highest discount" rows, prices of special-price
// tables, and the window closed when no table is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "platform/screen/forms.h"
#include "platform/screen/screen_session.h"
#include "platform/screen/vscreen.h"
#include "src/pricing/prices/discount_display.h"
#include "tools/pricing_fixture.h"

namespace {

discount_matrix_rec table(char type, std::initializer_list<std::pair<double, double>> breaks) {
  discount_matrix_rec row{};
  std::snprintf(row.key, sizeof row.key, "G1  /        /A  ");
  row.type[0] = type;
  std::snprintf(row.unit, sizeof row.unit, "BOX   ");
  int i = 0;
  for (const auto& [threshold, value] : breaks) {
    row.threshold[i] = threshold;
    row.value[i++] = value;
  }
  return row;
}

// Screen text of element j of the break rows, from the pointer column on.
std::string break_row(int element) {
  const std::vector<std::string> lines = vscreen().compose();
  const std::string& line = lines.at(12 + element);
  return line.size() > 41 ? line.substr(41) : "";
}

bool marked(int element) { return break_row(element).rfind(">", 0) == 0; }

class DiscountWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    company_ = std::make_unique<pricing_fixture::Company>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    company_->build();
    pricing_fixture::start_screen(*company_, "opdscnt", "");
  }
  void TearDown() override { discount_display_close(); }
  std::unique_ptr<pricing_fixture::Company> company_;
};

TEST_F(DiscountWindow, PointerAtTheBreakReached) {
  const discount_matrix_rec row = table('1', {{10, -5}, {20, -10}, {50, -15}});
  discount_display_prepare(&row, 8, 1, "*", 0, 2);  // compared by line quantity
  const struct {
    double quantity;
    std::vector<int> marked;  // elements with the pointer
  } cases[] = {
      {5, {1}},       // below the first threshold: "no discount"
      {10, {2}},      // a threshold equal to the quantity is reached
      {20, {3}},
      {49, {3}},
      {60, {4, 5}},   // the last break and "highest discount"
  };
  for (const auto& c : cases) {
    discount_breaks_display(0, 0, c.quantity, c.quantity, 100);
    for (int element = 1; element <= 9; ++element) {
      const bool expected =
          std::find(c.marked.begin(), c.marked.end(), element) != c.marked.end();
      EXPECT_EQ(marked(element), expected) << c.quantity << " row " << element << ": "
                                            << break_row(element);
    }
  }
  discount_breaks_display(0, 0, 20, 20, 100);
  EXPECT_NE(break_row(1).find("No discount"), std::string::npos) << break_row(1);
  EXPECT_EQ(break_row(3).rfind("> 20.00", 0), 0u) << break_row(3);
  EXPECT_NE(break_row(3).find("10"), std::string::npos);  // -10 shows as 10
  EXPECT_EQ(break_row(3).find('<'), 36u) << break_row(3);  // column 78
  EXPECT_NE(break_row(5).find("Highest discount"), std::string::npos) << break_row(5);
  EXPECT_EQ(break_row(6).find_first_not_of(' '), std::string::npos) << break_row(6);
  const std::vector<std::string> lines = vscreen().compose();
  EXPECT_NE(lines.at(10).find("Percentage by quantity"), std::string::npos) << lines.at(10);
  EXPECT_NE(lines.at(11).find("BOX"), std::string::npos) << lines.at(11);
}

TEST_F(DiscountWindow, ZeroValueHidesTheNoDiscountRow) {
  const discount_matrix_rec row = table('1', {{0, -2}, {10, -5}});
  discount_display_prepare(&row, 8, 1, "*", 0, 2);
  discount_breaks_display(0, 0, 0, 0, 100);
  EXPECT_EQ(break_row(1).rfind("> 0.00", 0), 0u) << break_row(1);
  discount_breaks_display(0, 0, 4, 4, 100);
  EXPECT_NE(break_row(1).find("No discount"), std::string::npos) << break_row(1);
  EXPECT_TRUE(marked(2));
}

TEST_F(DiscountWindow, SpecialPricesAndValueBreaks) {
  const discount_matrix_rec prices = table('3', {{10, 95}, {20, 90.5}});
  discount_display_prepare(&prices, 8, 1, "*", 0, 3);
  discount_breaks_display(0, 0, 12, 12, 100);
  EXPECT_NE(break_row(2).find("95.000"), std::string::npos) << break_row(2);
  EXPECT_NE(vscreen().compose().at(12).find("Price"), std::string::npos);
  // Type 5 compares the original line quantity times the list price (flags 3).
  const discount_matrix_rec value = table('5', {{100, -1}, {1000, -3}});
  discount_display_prepare(&value, 3, 1, "*", 0, 2);
  discount_breaks_display(12, 0, 2, 0, 100);  // 12 x 100 reaches 1000
  EXPECT_TRUE(marked(3)) << break_row(3);
  EXPECT_NE(vscreen().compose().at(12).find("Value"), std::string::npos);
}

TEST_F(DiscountWindow, NoTableClosesTheWindow) {
  const discount_matrix_rec row = table('1', {{10, -5}});
  discount_display_prepare(&row, 8, 1, "*", 0, 2);
  discount_breaks_display(0, 0, 10, 10, 100);
  EXPECT_TRUE(marked(2));
  const discount_matrix_rec other = table('6', {{10, -5}});
  discount_display_prepare(&other, 8, 1, "*", 0, 2);  // types 4, 6, 7 keep nothing
  discount_breaks_display(0, 0, 10, 10, 100);
  EXPECT_EQ(break_row(2).find_first_not_of(' '), std::string::npos) << break_row(2);
}

}  // namespace
