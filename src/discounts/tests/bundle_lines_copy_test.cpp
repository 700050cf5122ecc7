// Copying and moving a bundle's component lines to another order: whole
// bundles from free stock, the short ones back-ordered and counted; and
// what a bundle line hands down to its components.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/bundles/bundle_components.h"
#include "src/discounts/bundles/bundle_lines_copy.h"
#include "src/discounts/tests/bundle_test_rows.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/ec/ec_rows.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

opdet_rec bundle_lines_copy_order_line(int number, char type, const char* product, double ordered) {
  opdet_rec line = bundle_order_line(number, type, product, ordered, 'b');
  line.value = ordered * 2;
  return line;
}

// ORD1: the bundle KIT of 5 (its components carry the prices), 2 A and 1 B
// per bundle and a comment; A covers 3 bundles.
struct Copy {
  fixture::RunCompany company;
  double total = 0;
  int back_orders = -1;
  opdet_rec bundle{};  // the copied bundle line
  Copy(bool move, const char* tag, const std::string& more_tables = "")
      : company("system OPBACKORD \"YES\"\nsystem LEGALPAPER \"NONE\"\nsystem OPINDEMAND \"N\"\ntable stock.m\n"
                "row\n warehouse \"01\"\n product \"A\"\n unit \"EACH\"\n qty_in_stock 6.0\n"
                "row\n warehouse \"01\"\n product \"B\"\n unit \"EACH\"\n qty_in_stock 50.0\ntable opdet.m\n" +
                    more_tables,
                tag) {
    const std::vector<opdet_rec> lines = {bundle_lines_copy_order_line(1, 'b', "KIT", 5), bundle_lines_copy_order_line(2, 'P', "A", 10),
                                          bundle_lines_copy_order_line(3, 'P', "B", 5), bundle_lines_copy_order_line(4, 'C', "", 0)};
    for (const opdet_rec& line : lines)
      EXPECT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
    ophead_rec header = ophead_new();
    set_row_text(header.order_no, "ORD2");
    bundle_copy_target target;
    target.header = &header;
    target.move = move;
    target.demand_mode = "N";
    target.total = &total;
    bundle = lines.front();
    target.bundle_copy = &bundle;
    back_orders = bundle_lines_copy(lines.front(), FileHandle(opdet_file, 2), FileHandle(stock_file, 2), target);
  }
  std::vector<opdet_rec> lines_of(const char* order) const {
    std::vector<opdet_rec> found;
    for (const opdet_rec& line : fixture::rows_of<opdet_rec>(company.file("op/opdet.m")))
      if (std::strncmp(line.order_no, order, 4) == 0) found.push_back(line);
    return found;
  }
  stock_rec stock(const char* product) const { return warehouse_01_stock(company, product); }
};

}  // namespace

TEST(BundleLinesCopy, ComponentsShortOfFreeStockBecomeBackOrders) {
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move ? "moved" : "copied");
    const Copy c(move, "bundle_lines_copy");
    EXPECT_EQ(c.back_orders, 2);
    const std::vector<opdet_rec> copied = c.lines_of("ORD2");
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(std::string(copied[0].order_no, 14), "ORD2         2");
    EXPECT_EQ(std::string(copied[0].bundle_link, 5), "b   1");
    EXPECT_DOUBLE_EQ(copied[0].qty_allocated, 6);
    EXPECT_EQ(copied[0].order_line_status[0], 'B');
    EXPECT_DOUBLE_EQ(copied[1].qty_allocated, 3);
    EXPECT_EQ(copied[1].order_line_status[0], 'B');
    EXPECT_EQ(copied[2].line_type[0], 'C');
    EXPECT_DOUBLE_EQ(c.stock("A").allocated_qty, 6);
    EXPECT_DOUBLE_EQ(c.stock("A").back_order_qty, 4);
    EXPECT_DOUBLE_EQ(c.stock("B").allocated_qty, 3);
    EXPECT_DOUBLE_EQ(c.stock("B").back_order_qty, 2);
    EXPECT_DOUBLE_EQ(c.total, 30);
    EXPECT_DOUBLE_EQ(c.bundle.unit_qty_allocated, 3);  // the whole bundles A covers
    EXPECT_DOUBLE_EQ(c.bundle.qty_allocated, 3);
    EXPECT_EQ(c.lines_of("ORD1").size(), move ? 1u : 4u);
  }
}

// With EC trade statistics each copied component takes the source line's
// EC row (moved along when moving), or one made from the line.
TEST(BundleLinesCopy, EachComponentTakesItsEcTradeRow) {
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move ? "moved" : "copied");
    const Copy c(move, "bundle_lines_copy_ec",
                 "system SL_INSTAL \"YES\"\nsystem ECSTATE \"GB\"\ntable slcuste.m\ntable opdete.m\nrow\n"
                 "  0 \"ORD1         2\"\n  30 \"Y\"\n");
    std::vector<std::string> keys;
    for (const opdete_rec& row : fixture::rows_of<opdete_rec>(c.company.file("op/opdete.m")))
      keys.emplace_back(row.line_key, 14);
    const std::vector<std::string> expected =
        move ? std::vector<std::string>{"ORD2         2", "ORD2         3"}
             : std::vector<std::string>{"ORD1         2", "ORD2         2", "ORD2         3"};
    EXPECT_EQ(keys, expected);
  }
}

// A component line another user holds is not the end of the bundle: the
// dates reach no component and the open transaction cannot commit.
TEST(BundleComponents, AHeldComponentFailsTheDatesOfTheWholeBundle) {
  fixture::RunCompany company("system LEGALPAPER \"NONE\"\ntable opdet.m\n", "bundle_components_held");
  opdet_rec bundle = bundle_order_line(1, 'B', "KIT", 2);
  for (const opdet_rec& line : {bundle, bundle_order_line(2, 'P', "A", 2), bundle_order_line(3, 'P', "B", 2)})
    ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
  std::memcpy(bundle.crsd, "01/02/20  ", sizeof bundle.crsd);
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, "ORD1");
  order_files files{};
  files.opdet = FileHandle(opdet_file, 2);
  order_ctx order{};
  order.header = &header;
  order.files = &files;
  int result = 1;
  bool committed = true;
  fixture::while_row_held_elsewhere(company.file("op/opdet.m"), opdet_key("ORD1", 3), [&] {
    ASSERT_GE(dbi_beginx(), 0);
    result = bundle_components_copy_dates(&order, bundle);
    committed = dbi_commitx() >= 0;
    if (!committed) dbi_abortx();
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(committed);
  for (const opdet_rec& line : fixture::rows_of<opdet_rec>(company.file("op/opdet.m")))
    EXPECT_EQ(line.crsd[0], '\0') << std::string(line.order_no, 14);
}
