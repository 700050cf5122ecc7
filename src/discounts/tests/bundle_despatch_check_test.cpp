// The despatch check of a bundle line: quantities of one product added
// together against free stock, services passing, missing and held stock
// rows, and no check table left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/bundles/bundle_despatch_check.h"
#include "src/stock/rows/stock_table.h"
#include "src/discounts/tests/bundle_test_rows.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Line 1 the bundle KIT, then components despatching the quantities given.
opdet_rec bundle_despatch_check_order_line(int number, char type, const char* product, double despatched) {
  // Built with quantity 0, so the despatched quantity set below is the one that differs between
  // cases.
  opdet_rec line = bundle_order_line(number, type, product, 0);
  // A service line carries a blank warehouse. The two spaces are copied without a terminator,
  // filling just the two characters of the code.
  if (type == 'S') std::memcpy(line.warehouse, "  ", 2);
  line.qty_despatched = despatched;
  return line;
}

// One company with a single stock row, A in warehouse 01: 5 in stock less 2 allocated leaves 3
// free. Product B has no row on purpose.
struct Check {
  fixture::RunCompany company;
  std::vector<opdet_rec> lines;
  // Passed on to the check: with 0, a shortage of A is let through.
  int free_stock;
  Check(const std::vector<opdet_rec>& order_lines, const char* tag, int free_stock_flag, const std::string& keys)
      : company("system WORKDD \"work/\"\nsystem LEGALPAPER \"NONE\"\ntable stock.m\nrow\n warehouse \"01\"\n"
                " product \"A\"\n unit \"EACH\"\n qty_in_stock 5.0\n allocated_qty 2.0\ntable opdet.m\n",
                tag, std::vector<std::string>{}, keys),
        lines(order_lines),
        free_stock(free_stock_flag) {
    // WORKDD points here, and work_files() would throw if the directory did not exist.
    std::filesystem::create_directories(company.file("work"));
    for (const opdet_rec& line : lines) EXPECT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
  }
  // The first line must be the bundle itself, and the list must not be empty. The component lines
  // are not passed; they are only in the rows the constructor wrote.
  int run() const { return bundle_despatch_check(lines.front(), "01", "KIT", free_stock); }
  std::vector<std::string> work_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(company.file("work")))
      names.push_back(entry.path().filename().string());
    return names;
  }
};

}  // namespace

// A result of 1 refuses the despatch and 0 lets it pass. Two lines of 2 would each fit the free 3,
// but together they need 4 and are refused; exactly 3 against 3 passes.
TEST(BundleDespatchCheck, ComponentsOfOneProductAreCheckedTogether) {
  const struct {
    const char* what;
    std::vector<opdet_rec> lines;
    int free_stock;
    int result;
    // Null where no message is expected; the screens are then not searched.
    const char* shown;
  } cases[] = {
      {"2 and 2 of A against a free 3",
       {bundle_despatch_check_order_line(1, 'B', "KIT", 2), bundle_despatch_check_order_line(2, 'P', "A", 2), bundle_despatch_check_order_line(3, 'P', "A", 2)},
       1,
       1,
       "there is not enough free stock of component 01A"},
      {"free stock not asked for",
       {bundle_despatch_check_order_line(1, 'B', "KIT", 2), bundle_despatch_check_order_line(2, 'P', "A", 2), bundle_despatch_check_order_line(3, 'P', "A", 2)},
       0,
       0,
       nullptr},
      {"3 of A against a free 3", {bundle_despatch_check_order_line(1, 'B', "KIT", 3), bundle_despatch_check_order_line(2, 'P', "A", 3)}, 1, 0, nullptr},
      {"services and comments only",
       {bundle_despatch_check_order_line(1, 'B', "KIT", 2), bundle_despatch_check_order_line(2, 'S', "FITTING", 9), bundle_despatch_check_order_line(3, 'C', "", 0)},
       1,
       0,
       nullptr},
      {"a component without stock row",
       {bundle_despatch_check_order_line(1, 'B', "KIT", 1), bundle_despatch_check_order_line(2, 'P', "B", 1)},
       1,
       1,
       "component 01B has no stock record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Check check(c.lines, "bundle_despatch_check", c.free_stock, "<F9>\n");
    EXPECT_EQ(check.run(), c.result);
    const std::string screens = check.company.capture();
    if (c.shown) {
      EXPECT_NE(screens.find("Bundle 01KIT"), std::string::npos) << screens;
      EXPECT_NE(screens.find(c.shown), std::string::npos) << screens;
    }
    // Holds for refused and passed cases alike.
    EXPECT_TRUE(check.work_files().empty());
  }
}

// One A against a free 3 would pass, so the refusal can only come from the held row. The check
// runs in the last function, while the first one's read keeps the row.
TEST(BundleDespatchCheck, AHeldStockRowIsShownUntilTheOperatorGivesUp) {
  const Check check({bundle_despatch_check_order_line(1, 'B', "KIT", 1), bundle_despatch_check_order_line(2, 'P', "A", 1)}, "bundle_despatch_held", 1,
                    "<F9>\n<F1>\n<F9>\n");
  // Another user holds A's stock row: the pop-up comes back after F9 and
  // the check gives up on F1.
  const int answer = fixture::with_row_held(
      [] {
        char key[121];
        // Warehouse and product padded or cut to 20 characters, 22 in all, the form of the stock
        // key.
        std::snprintf(key, sizeof key, "01%-20.20s", "A");
        stock_rec held{};
        // If this read failed, no row would be held and the test would prove nothing.
        EXPECT_EQ(FileRead(stock_file, 2, "D", 1, key, 1, &held, 0), 1);
      },
      [](char) {}, [&check] { return check.run(); });
  FileUnlock(stock_file, 2);
  EXPECT_EQ(answer, 1);
  const std::string screens = check.company.capture();
  const std::size_t first = screens.find("the stock of component 01A is in use");
  // Stops here when nothing was found, because npos + 1 wraps to 0 and the next search would start
  // from the beginning.
  ASSERT_NE(first, std::string::npos) << screens;
  // Starting one character further on skips the first match, so a second pop-up must have been
  // shown.
  EXPECT_NE(screens.find("the stock of component 01A is in use", first + 1), std::string::npos) << screens;
  EXPECT_TRUE(check.work_files().empty());
}
