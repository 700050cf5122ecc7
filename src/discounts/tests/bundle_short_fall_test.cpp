// Whole bundles from free stock: the short count, the excess taken back
// from earlier components, and allocations given back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/discounts/bundles/bundle_short_fall.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"
#include "tools/test_company.h"

namespace {

// Components A (2 per bundle) and B (1 per bundle) with the free stock given.
class ShortFallCompany {
 public:
  ShortFallCompany(const char* a_free, const char* b_free, const char* tag)
      : company_(std::string("system STFILESDD \"st/\"\nsystem STQTYDEC \"2\"\ntable stock.m\n") + row("A", a_free) +
                     row("B", b_free),
                 tag),
        old_(std::filesystem::current_path()) {
    std::filesystem::current_path(company_.path());
  }
  ~ShortFallCompany() {
    FileCloseAll();
    std::filesystem::current_path(old_);
  }
  stock_rec stock(const char* product) const {
    char key[32];
    std::snprintf(key, sizeof key, "01%-20.20s", product);
    stock_rec found{};
    const int handle = dbi_open(company_.file("st/stock.m").c_str(), 0, 0, 0);
    EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::none, &found, sizeof found), 0) << product;
    dbi_close(handle, 0);
    return found;
  }

 private:
  static std::string row(const char* product, const char* in_stock) {
    return std::string("row\n warehouse \"01\"\n product \"") + product + "\"\n unit \"EACH\"\n qty_in_stock " +
           in_stock + "\n allocated_qty 0.0\n";
  }
  fixture::TestCompany company_;
  std::filesystem::path old_;
};

bundle_list bundle_short_fall_components(double bundles) {
  bundle_list list(2);
  list[0].component = "01A                   ";
  list[0].qty_per_bundle = 2;
  list[1].component = "01B                   ";
  list[1].qty_per_bundle = 1;
  for (bundle_node& node : list) node.required = bundles * node.qty_per_bundle;
  return list;
}

}  // namespace

TEST(BundleShortFall, WholeBundlesAreCountedAndExcessTakenBack) {
  struct Case {
    const char* what;
    const char* a_free;
    const char* b_free;
    int back_orders;
    double short_count, a_allocated, b_allocated;
  } cases[] = {
      {"A covers 7 of 10", "15.0", "100.0", -1, 3, 14, 7},
      // B, later in the list, covers only 4: A gives back what it took for 7.
      {"a later component lowers the count", "15.0", "4.0", -1, 6, 8, 4},
      {"without back orders everything is allocated", "15.0", "4.0", 0, 0, 20, 10},
      {"enough for all", "50.0", "50.0", -1, 0, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShortFallCompany company(c.a_free, c.b_free, "bundle-short");
    bundle_list list = bundle_short_fall_components(10);
    double short_count = -1;
    bundle_short_count(short_count, 10, 0, list, c.back_orders, false, 0);
    EXPECT_DOUBLE_EQ(short_count, c.short_count);
    EXPECT_DOUBLE_EQ(list[0].allocated, c.a_allocated);
    EXPECT_DOUBLE_EQ(list[1].allocated, c.b_allocated);
    EXPECT_DOUBLE_EQ(company.stock("A").allocated_qty, c.a_allocated);
    EXPECT_DOUBLE_EQ(company.stock("B").allocated_qty, c.b_allocated);

    bundle_allocation_release(list);
    EXPECT_DOUBLE_EQ(list[0].allocated, 0);
    EXPECT_DOUBLE_EQ(company.stock("A").allocated_qty, 0);
    EXPECT_DOUBLE_EQ(company.stock("B").allocated_qty, 0);
  }
}

TEST(BundleShortFall, TheBundleLineGetsTheBundlesThatCanBeSupplied) {
  const ShortFallCompany company("15.0", "100.0", "bundle-short-line");
  bundle_list list = bundle_short_fall_components(10);
  opdet_rec line{};
  line.unit_qty_ordered = line.qty_ordered = 10;
  line.conv_operator[0] = '*';
  line.conv_factor = 1;
  EXPECT_EQ(bundle_short_fall(0x0100, -1, list, line, 0, false, 0), -1);
  EXPECT_DOUBLE_EQ(line.unit_qty_allocated, 7);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 7);
  EXPECT_DOUBLE_EQ(company.stock("A").allocated_qty, 14);
  EXPECT_DOUBLE_EQ(company.stock("B").allocated_qty, 7);
}

TEST(BundleShortFall, ReservedStockIsNotFree) {
  // A: 15 in stock of which 5 reserved (DA0481) leaves 10, five bundles of
  // the 10 wanted; counted on 15 the short fall would be 3.
  fixture::RunCompany company("system STQTYDEC \"2\"\nsystem STINSPECT \"N\"\ntable stock.m\ntable stockrs.m\n",
                              "bundle-short-reserved", std::vector<std::string>{"DA0481"});
  const struct {
    const char* product;
    double in_stock, reserved;
  } rows[] = {{"A", 15, 5}, {"B", 100, 0}};
  for (const auto& r : rows) {
    stock_rec row{};
    std::memcpy(row.warehouse, "01", 2);
    std::snprintf(row.product, sizeof row.product, "%-20.20s", r.product);
    row.qty_in_stock = r.in_stock;
    stock_xstruct reservations{};
    reservations.reserved_qty = r.reserved;
    FXSelect(stock_file, -1);
    ASSERT_EQ(FileWritex(stock_file, 2, -1, &row, &reservations, 0, 0, sizeof reservations), 1);
  }
  bundle_list list = bundle_short_fall_components(10);
  double short_count = -1;
  bundle_short_count(short_count, 10, 0, list, -1, false, 0);
  EXPECT_DOUBLE_EQ(short_count, 5);
  EXPECT_DOUBLE_EQ(list[0].allocated, 10);
  EXPECT_DOUBLE_EQ(list[1].allocated, 5);
}

TEST(BundleShortFall, AnExplodedLineWithNothingOrderedDividesByNothing) {
  // An invoice line despatching 3 bundles with none ordered: the entries
  // already hold the whole line's quantities and are allocated as they
  // stand (no share of 3 / 0 reaches the stock rows).
  const ShortFallCompany company("50.0", "50.0", "bundle-short-none-ordered");
  bundle_list list = bundle_short_fall_components(3);
  for (bundle_node& node : list) node.qty_per_bundle = 0;
  double short_count = -1;
  bundle_short_count(short_count, 3, 0, list, -1, true, 0);
  EXPECT_DOUBLE_EQ(short_count, 0);
  EXPECT_DOUBLE_EQ(list[0].allocated, 6);
  EXPECT_DOUBLE_EQ(list[1].allocated, 3);
  EXPECT_DOUBLE_EQ(company.stock("A").allocated_qty, 6);
}

// The short fall put to the operator before anything is allocated counts
// as the allocation will: a product met twice in the list counts, the
// second time, on what the first entry left of its free stock.
TEST(BundleShortFall, APreviewCountsAProductMetTwiceOnWhatIsLeft) {
  const ShortFallCompany company("15.0", "0.0", "bundle-short-preview");
  bundle_list list = bundle_short_fall_components(10);
  list[1].component = list[0].component;  // A again, 1 per bundle
  bundle_list previewed = list;
  double counted = -1, allocated = -1;
  bundle_short_count(counted, 10, 0, previewed, -1, false, 0, true);
  EXPECT_DOUBLE_EQ(company.stock("A").allocated_qty, 0);  // a preview holds nothing
  bundle_short_count(allocated, 10, 0, list, -1, false, 0);
  EXPECT_DOUBLE_EQ(counted, allocated);
  EXPECT_DOUBLE_EQ(previewed[0].allocated, list[0].allocated);
  EXPECT_DOUBLE_EQ(previewed[1].allocated, list[1].allocated);
}
