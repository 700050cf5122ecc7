// Copying and moving a bundle's component lines to another order: whole
// bundles from free stock, the short ones back-ordered and counted;
// what a bundle line hands down to its components; and a deleted bundle
// whose lines are cross-referenced to their original lines.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_delete_line.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/tests/original_orders.h"
#include "tools/order_contexts.h"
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
  // Every unit is worth 2.00, so the total of a copy can be checked by hand: 10 A and 5 B give 20
  // + 10.
  line.value = ordered * 2;
  return line;
}

// ORD1: the bundle KIT of 5 (its components carry the prices), 2 A and 1 B
// per bundle and a comment; A covers 3 bundles.
struct Copy {
  // Declared first, so the company's files exist before the constructor body writes to them, and
  // they last as long as the Copy whose results the tests read.
  fixture::RunCompany company;
  // The copy writes here through a pointer in its target, as it does to the bundle below.
  double total = 0;
  int back_orders = -1;
  opdet_rec bundle{};  // the copied bundle line
  // The constructor does the whole copy or move, and the tests then look at what it left. The
  // extra tables are put after the opening of opdet.m, so they have to begin with a system or
  // table line of their own: a bare row would become an order line.
  Copy(bool move, const char* tag, const std::string& more_tables = "",
       const std::vector<std::string>& features = {})
      : company("system OPBACKORD \"YES\"\nsystem LEGALPAPER \"NONE\"\nsystem OPINDEMAND \"N\"\ntable stock.m\n"
                "row\n warehouse \"01\"\n product \"A\"\n unit \"EACH\"\n qty_in_stock 6.0\n"
                "row\n warehouse \"01\"\n product \"B\"\n unit \"EACH\"\n qty_in_stock 50.0\ntable opdet.m\n" +
                    more_tables,
                tag, features) {
    const std::vector<opdet_rec> lines = {bundle_lines_copy_order_line(1, 'b', "KIT", 5), bundle_lines_copy_order_line(2, 'P', "A", 10),
                                          bundle_lines_copy_order_line(3, 'P', "B", 5), bundle_lines_copy_order_line(4, 'C', "", 0)};
    for (const opdet_rec& line : lines)
      EXPECT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
    // The target order is this header in memory; no order header row is written for it.
    ophead_rec header = ophead_new();
    set_row_text(header.order_no, "ORD2");
    bundle_copy_target target;
    target.header = &header;
    target.move = move;
    target.demand_mode = "N";
    target.total = &total;
    // A second copy of the bundle line, apart from the source passed to the call: the quantities
    // the components could cover are written into this one.
    bundle = lines.front();
    target.bundle_copy = &bundle;
    back_orders = bundle_lines_copy(lines.front(), FileHandle(opdet_file, 2), FileHandle(stock_file, 2), target);
  }
  // Reads the file afresh on each call and compares the first 4 characters, so a longer order
  // number with the same beginning would be taken too.
  std::vector<opdet_rec> lines_of(const char* order) const {
    std::vector<opdet_rec> found;
    for (const opdet_rec& line : fixture::rows_of<opdet_rec>(company.file("op/opdet.m")))
      if (std::strncmp(line.order_no, order, 4) == 0) found.push_back(line);
    return found;
  }
  stock_rec stock(const char* product) const { return warehouse_01_stock(company, product); }
};

// Original order ORD1 with, after its own lines 1 to 3, bundle line 4 and
// its components 5 and 6, each its own original line.
std::string bundle_of_original_order() {
  std::string rows = original_orders();
  std::string bundle;
  for (int number = 4; number <= 6; ++number) {
    bundle += "row\norder_no \"ORD1\"\nlineno \"   " + std::to_string(number) + "\"\n";
    bundle += number == 4 ? "16 \"B\"\n22 \"KIT\"\n" : "16 \"P\"\n18 \"W1\"\n22 \"PART\"\n732 \"B   4\"\n";
  }
  // Placed just before the next table, the rows join the order lines that precede it in the text.
  // Were that table missing, find would give npos and insert would throw.
  rows.insert(rows.find("table oporigx.m"), bundle);
  // These rows go at the very end, so oporigx.m has to stay the last table of the text. Both keys
  // of a row name the same line, which makes it its own original.
  for (int number = 4; number <= 6; ++number)
    rows += "row\n  0 \"ORD1         " + std::to_string(number) + "\"\n  16 \"ORD1         " +
            std::to_string(number) + "\"\n  32 \"ORD1                \"\n";
  return rows;
}

opdet_rec stored_original_line(const std::string& line_key) {
  opdet_rec line{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key.c_str());
  // A row that cannot be read comes back with type '-', so it matches neither the 'C' nor the 'P'
  // the test expects.
  if (!FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0)) line.line_type[0] = '-';
  return line;
}

}  // namespace

TEST(BundleLinesCopy, ComponentsShortOfFreeStockBecomeBackOrders) {
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move ? "moved" : "copied");
    const Copy c(move, "bundle_lines_copy");
    // Counts the components left short, A and B, and not the units missing; the comment line is
    // not counted.
    EXPECT_EQ(c.back_orders, 2);
    const std::vector<opdet_rec> copied = c.lines_of("ORD2");
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(std::string(copied[0].order_no, 14), "ORD2         2");
    EXPECT_EQ(std::string(copied[0].bundle_link, 5), "b   1");
    // A's 6 in stock make 3 whole bundles of the 5 wanted, so 3 x 2 are allocated and the other 4
    // of the 10 ordered are back-ordered.
    EXPECT_DOUBLE_EQ(copied[0].qty_allocated, 6);
    EXPECT_EQ(copied[0].order_line_status[0], 'B');
    // B has 50 in stock, enough for all 5, but is held to the 3 bundles A allows; its other 2 are
    // back-ordered with A's.
    EXPECT_DOUBLE_EQ(copied[1].qty_allocated, 3);
    EXPECT_EQ(copied[1].order_line_status[0], 'B');
    EXPECT_EQ(copied[2].line_type[0], 'C');
    EXPECT_DOUBLE_EQ(c.stock("A").allocated_qty, 6);
    EXPECT_DOUBLE_EQ(c.stock("A").back_order_qty, 4);
    EXPECT_DOUBLE_EQ(c.stock("B").allocated_qty, 3);
    EXPECT_DOUBLE_EQ(c.stock("B").back_order_qty, 2);
    // The full ordered value, back-ordered part included: 10 A and 5 B at 2.00. The bundle line's
    // own value is not added.
    EXPECT_DOUBLE_EQ(c.total, 30);
    EXPECT_DOUBLE_EQ(c.bundle.unit_qty_allocated, 3);  // the whole bundles A covers
    EXPECT_DOUBLE_EQ(c.bundle.qty_allocated, 3);
    // A move takes the three component lines away but leaves the bundle line, which is also not
    // among the lines written to ORD2.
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
    // The lists are compared in the order the rows are read. Moving leaves no ORD1 key, while
    // copying keeps the source row beside the new ones.
    const std::vector<std::string> expected =
        move ? std::vector<std::string>{"ORD2         2", "ORD2         3"}
             : std::vector<std::string>{"ORD1         2", "ORD2         2", "ORD2         3"};
    EXPECT_EQ(keys, expected);
  }
}

// A component's extension rows (here its back-order pick quantities) go
// with it to the target order; a moved one leaves none behind.
TEST(BundleLinesCopy, EachComponentTakesItsExtensionRows) {
  using pick_row = std::array<char, 68>;
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move ? "moved" : "copied");
    // The two figures are doubles at offsets 52 and 60, so the last one ends at 68, the size of
    // pick_row.
    const Copy c(move, "bundle_lines_copy_ext",
                 "system OPBACKPICK \"LINES\"\ntable opdetpg.m\nrow\n  0 \"ORD1         2\"\n  52 4.0\n  60 2.0\n",
                 {"DA0609"});
    std::map<std::string, std::pair<double, double>> picks;
    for (const pick_row& row : fixture::rows_of<pick_row>(c.company.file("op/opdetpg.m"))) {
      double figures[2] = {};
      // Copied out because offset 52 is no multiple of 8, and the row is a plain character array
      // that cannot be read as doubles in place.
      std::memcpy(figures, row.data() + 52, sizeof figures);
      picks[std::string(row.data(), 14)] = {figures[0], figures[1]};
    }
    // Checked before the lookup below, since operator[] on a map would add an empty entry for a
    // missing key.
    ASSERT_EQ(picks.count("ORD2         2"), 1u);
    EXPECT_EQ(picks["ORD2         2"], std::make_pair(4.0, 2.0));
    EXPECT_EQ(picks.count("ORD1         2"), move ? 0u : 1u);
  }
}

// A component line another user holds is not the end of the bundle: the
// dates reach no component and the open transaction cannot commit.
TEST(BundleComponents, AHeldComponentFailsTheDatesOfTheWholeBundle) {
  fixture::RunCompany company("system LEGALPAPER \"NONE\"\ntable opdet.m\n", "bundle_components_held");
  opdet_rec bundle = bundle_order_line(1, 'B', "KIT", 2);
  for (const opdet_rec& line : {bundle, bundle_order_line(2, 'P', "A", 2), bundle_order_line(3, 'P', "B", 2)})
    ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
  // Set after the rows were written, so the stored lines have no date and any date found in them
  // later must come from the call.
  std::memcpy(bundle.crsd, "01/02/20  ", sizeof bundle.crsd);
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, "ORD1");
  order_files files{};
  files.opdet = FileHandle(opdet_file, 2);
  order_ctx order{};
  order.header = &header;
  order.files = &files;
  // Both start at the opposite of what is expected, so the checks fail if the block below stops
  // before the call; an ASSERT there leaves only the lambda.
  int result = 1;
  bool committed = true;
  fixture::while_row_held_elsewhere(company.file("op/opdet.m"), opdet_key("ORD1", 3), [&] {
    ASSERT_GE(dbi_beginx(), 0);
    result = bundle_components_copy_dates(&order, bundle);
    committed = dbi_commitx() >= 0;
    // A refused commit is followed by an abort, which ends the transaction before the rows are
    // read again.
    if (!committed) dbi_abortx();
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(committed);
  // Covers all three stored rows, the bundle line among them.
  for (const opdet_rec& line : fixture::rows_of<opdet_rec>(company.file("op/opdet.m")))
    EXPECT_EQ(line.crsd[0], '\0') << std::string(line.order_no, 14);
}

TEST(BundleDelete, OriginalLinesOfADeletedBundleKeepTheirPlacesAsComments) {
  fixture::RunCompany company(bundle_of_original_order(), "bundle_delete_original", {"DA0282"});
  // The key is queued before the deletion starts, for the screen to read when it asks.
  company.script("<F9>\n");
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::load_orders, 2);
  c.order.orig_orders = -1;
  c.files.ophead = FileHandle(ophead_file, 2);
  c.files.oporigx = FileHandle(oporigx_file, 2);
  stock_context stock{};
  char key[121] = "ORD1         5";
  FXSelect(opdet_file, -1);
  ASSERT_TRUE(readx(opdet_file, c.files.opdet, "D", 1, key, 0, &c.line.line, &c.line.line_ext, 0, 0,
                    sizeof c.line.line_ext));
  c.line.reading = -1;
  c.line.row = 1;
  c.line.page = 1;
  c.line.last_line = 6;
  EXPECT_EQ(oi_delete_line(&c.order, &c.line, &stock), -1);
  for (int number = 4; number <= 6; ++number) {
    const std::string line_key = "ORD1         " + std::to_string(number);
    SCOPED_TRACE(line_key);
    // The rows must still be there under their old keys, because the cross-references name them;
    // only their type and text change.
    const opdet_rec comment = stored_original_line(line_key);
    EXPECT_EQ(comment.line_type[0], 'C');
    // The text is exactly 20 characters long, so whatever follows it in the field is not compared.
    EXPECT_EQ(std::string(comment.description2).substr(0, 20), "*** Line deleted ***");
  }
  EXPECT_EQ(stored_original_line("ORD1         3").line_type[0], 'P');
}
