// Exploding a bundle line with an operator: the components' browse (F9
// writes the lines, F1 nothing), alternatives chosen with F4, a credited
// component's cost changed with F8, the short-fall pop-up, the path of a
// nested bundle with alternatives, short bundles picked by lines, a
// bundle that contains itself refused with nothing written, and the
// components' places in the display order of the order's lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/common/tables/general_address_table.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/rows/warehouse_table.h"
#include "tools/order_contexts.h"
#include "src/discounts/tests/bundle_test_rows.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::string explode_stock_row(const char* product, double in_stock, const char* type = "") {
  char text[256];
  std::snprintf(text, sizeof text,
                "row\n warehouse \"01\"\n product \"%s\"\n unit \"EACH\"\n qty_in_stock %.1f\n average_cost 2.0\n"
                " stock_type \"%s\"\n",
                product, in_stock, type);
  return text;
}

// An assembly row of the bundle: slot, alternative indicator, component,
// its type and quantity per bundle, description.
std::string assembly(const char* bundle, const char* slot, char alternative, const char* component, double quantity,
                     const char* type = "P", const char* description = nullptr) {
  char text[320];
  std::snprintf(text, sizeof text,
                "row\n assembly_key \"01%-20.20s%-3.3s%c%-6.6d\"\n component \"01%s\"\n unit \"EACH\"\n"
                " component_type \"%s\"\n description \"%s\"\n qty_per_bundle %.3f\n",
                bundle, slot, alternative, 0, component, type, description ? description : component, quantity);
  return text;
}

// Order ORD1 of lines 1 to 7, line 7 the bundle KIT of 3.
std::string order_lines() {
  std::string text = "table opdet.m\n";
  for (int number = 1; number <= 7; ++number) {
    char row[120];
    std::snprintf(row, sizeof row, "row\norder_no \"ORD1\"\nlineno \"%4d\"\n16 \"%s\"\n22 \"%s\"\n", number,
                  number == 7 ? "B" : "C", number == 7 ? "KIT" : "");
    text += row;
  }
  return text;
}

std::string company_text(const std::string& stock, const std::string& assemblies) {
  std::string text(ledger_currency);
  text += "system BMFILESDD \"bm/\"\nsystem STINSPECT \"NONE\"\nsystem LEGALPAPER \"NONE\"\ntable opserv.m\ntable oplist.m\n";
  text += "table stock.m\n";
  text += stock;
  text += "table bmassd.m\n";
  text += assemblies;
  text += order_lines();
  return text;
}

// The standard kit: slot 001 two A (alternative C), slot 002 one B, slot
// 003 a comment.
std::string kit() {
  return assembly("KIT", "001", '0', "A", 2) + assembly("KIT", "001", '1', "C", 2) + assembly("KIT", "002", '0', "B", 1) +
         assembly("KIT", "003", '0', "", 0, "C", "Assemble with care");
}

// Line 7 of ORD1 in hand: three KIT bundles from warehouse 01, allocated
// and to be despatched, costed first in first out, back orders refused.
void hold_the_kit_line(OrderContexts& c) {
  c.order.back_orders = -1;
  static char queues[] = "F";
  c.order.cost_method = queues;
  opdet_rec& bundle = c.line.line;
  bundle = opdet_new();
  opdet_set_key(bundle, "ORD1", 7);
  bundle.line_type[0] = 'B';
  std::memcpy(bundle.warehouse, "01", 2);
  std::snprintf(bundle.product, sizeof bundle.product, "%-20.20s", "KIT");
  bundle.qty_ordered = bundle.unit_qty_ordered = bundle.qty_despatched = bundle.unit_qty_despatched = 3;
  bundle.unit_qty_allocated = bundle.qty_allocated = 3;
  bundle.conv_factor = 1;
  c.line.last_line = 7;
}

struct Explosion {
  fixture::RunCompany company;
  OrderContexts c;
  int result = 0;
  Explosion(const std::string& text, const char* tag, const std::string& keys, unsigned mode = order_mode::load_orders,
            const char* order_no = "ORD1", const std::vector<std::string>& features = {}, int insert_pending = 0)
      : company(text, tag, features, keys), c(mode, 2) {
    set_row_text(c.header.order_no, order_no);
    hold_the_kit_line(c);
    c.line.insert_pending = insert_pending;
    stock_context stock{};
    result = bundle_explode(&c.order, &c.line, &stock);
  }
  std::vector<opdet_rec> lines() const { return fixture::rows_of<opdet_rec>(company.file("op/opdet.m")); }
  // The line numbers of the order in display order (opdeth.m by key 2).
  std::vector<int> display_order() const {
    std::vector<opdeth_rec> rows = fixture::rows_of<opdeth_rec>(company.file("op/opdeth.m"));
    std::sort(rows.begin(), rows.end(), [](const opdeth_rec& a, const opdeth_rec& b) {
      return std::string(a.display_key, strnlen(a.display_key, 18)) <
             std::string(b.display_key, strnlen(b.display_key, 18));
    });
    std::vector<int> numbers;
    for (const opdeth_rec& row : rows) numbers.push_back(std::atoi(std::string(row.line_key + 10, 4).c_str()));
    return numbers;
  }
  // The back-order pick quantity in the line's unit of a stored line.
  double pick(int number) const {
    opdet_rec line{};
    opdet_xstruct extension{};
    EXPECT_TRUE(read_line_with_extension("ORD1", number, 503, line, extension));
    return extension.dttrpick;
  }
  stock_rec stock(const char* product) const { return warehouse_01_stock(company, product); }
};

}  // namespace

TEST(BundleExplodeScreen, F9AtTheBrowseWritesOneLinePerComponent) {
  const Explosion e(company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10) + explode_stock_row("B", 10) + explode_stock_row("C", 10),
                                 kit()),
                    "bundle_screen_f9", "<F9>\n");
  EXPECT_EQ(e.result, -1);
  const std::vector<opdet_rec> lines = e.lines();
  ASSERT_EQ(lines.size(), 10u);
  const struct {
    const char* key;
    double ordered;
    const char* product;
  } expected[] = {{"ORD1         8", 6, "A"}, {"ORD1         9", 3, "B"}, {"ORD1        10", 0, ""}};
  for (int i = 0; i < 3; ++i) {
    const opdet_rec& line = lines[static_cast<std::size_t>(7 + i)];
    EXPECT_EQ(std::string(line.order_no, 14), expected[i].key);
    EXPECT_EQ(std::string(line.bundle_link, 5), "B   7");
    EXPECT_DOUBLE_EQ(line.qty_ordered, expected[i].ordered);
    EXPECT_EQ(field_text(line.product, 20), expected[i].product);
  }
  EXPECT_EQ(field_text(lines[9].description2, 40), "Assemble with care");
  const std::string screens = e.company.capture();
  EXPECT_NE(screens.find("F4 alternatives"), std::string::npos) << screens;
  EXPECT_EQ(screens.find("Cost"), std::string::npos);  // only credit notes show the cost
}

TEST(BundleExplodeScreen, F1AtTheBrowseOrASelfContainedBundleWritesNothing) {
  const struct {
    const char* what;
    std::string stock, assemblies, keys, shown;
  } cases[] = {
      {"left with F1", explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10) + explode_stock_row("B", 10) + explode_stock_row("C", 10), kit(),
       "<F1>\n", "F4 alternatives"},
      {"contains itself", explode_stock_row("KIT", 0, "B") + explode_stock_row("KIT2", 0, "B"),
       assembly("KIT", "001", '0', "KIT2", 1) + assembly("KIT2", "001", '0', "KIT", 1), "<ENTER>\n",
       "Component 01KIT contains its own bundle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Explosion e(company_text(c.stock, c.assemblies), "bundle_screen_none", c.keys);
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(e.lines().size(), 7u);
    EXPECT_NE(e.company.capture().find(c.shown), std::string::npos) << e.company.capture();
  }
}

TEST(BundleExplodeScreen, F4ChoosesAnAlternative) {
  const std::string text =
      company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10) + explode_stock_row("B", 10) + explode_stock_row("C", 10), kit());
  {
    const Explosion e(text, "bundle_screen_f4", "<F4>\n<F9>\n<F9>\n");
    EXPECT_EQ(e.result, -1);
    const std::vector<opdet_rec> lines = e.lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(field_text(lines[7].product, 20), "C");
    EXPECT_DOUBLE_EQ(lines[7].qty_ordered, 6);
  }
  {
    // Slot 002 has no alternatives.
    const Explosion e(text, "bundle_screen_no_alt", "<DOWN>\n<F4>\n<ENTER>\n<F9>\n");
    EXPECT_NE(e.company.capture().find("Product 01B"), std::string::npos) << e.company.capture();
    ASSERT_EQ(e.lines().size(), 10u);
    EXPECT_EQ(field_text(e.lines()[7].product, 20), "A");
  }
}

// A row stored again after a question explodes its bundle line once more
// as it was: the review accepted the first time (alternative C chosen with
// F4) stands and nothing is asked again; a changed line, or stock another
// user allocated meanwhile on a component the review showed, is reviewed
// again.
TEST(BundleExplodeScreen, ARowStoredAgainTakesTheReviewAsAccepted) {
  const struct {
    const char* name;
    const char* keys;
    double changed_quantity;  // 0: the line stored again is the same
    double taken_meanwhile;   // of C, the alternative chosen, by another user
    const char* product;
    double ordered;
  } cases[] = {{"same line", "<F4>\n<F9>\n<F9>\n", 0, 0, "C", 6},
               {"line changed", "<F4>\n<F9>\n<F9>\n<F9>\n", 2, 0, "A", 4},
               {"stock allocated meanwhile", "<F4>\n<F9>\n<F9>\n<F9>\n", 0, 1, "A", 6}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    const std::string text = company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10) +
                                              explode_stock_row("B", 10) + explode_stock_row("C", 10),
                                          kit());
    fixture::RunCompany company(text, "bundle_screen_again", std::vector<std::string>{}, t.keys);
    OrderContexts c(order_mode::load_orders, 2);
    set_row_text(c.header.order_no, "ORD1");
    hold_the_kit_line(c);
    opdet_rec& bundle = c.line.line;
    const line_ctx before = c.line;
    stock_context stock{};
    line_transaction_arm(true);
    ASSERT_EQ(bundle_explode(&c.order, &c.line, &stock), -1) << company.capture();
    ASSERT_TRUE(line_transaction_open());
    line_transaction_abort();
    ASSERT_EQ(fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size(), 7u);
    c.line = before;
    if (t.taken_meanwhile > 0) allocated_meanwhile("C", t.taken_meanwhile);
    if (t.changed_quantity > 0) {
      bundle.qty_ordered = bundle.unit_qty_ordered = bundle.qty_despatched = bundle.unit_qty_despatched =
          t.changed_quantity;
      bundle.unit_qty_allocated = bundle.qty_allocated = t.changed_quantity;
    }
    {
      const line_row_storing_again again;
      EXPECT_EQ(bundle_explode(&c.order, &c.line, &stock), -1) << company.capture();
    }
    EXPECT_TRUE(line_transaction_commit());
    line_transaction_arm(false);
    const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(field_text(lines[7].product, 20), t.product);
    EXPECT_DOUBLE_EQ(lines[7].qty_ordered, t.ordered);
  }
}

TEST(BundleExplodeScreen, ACreditNotesComponentCostIsTypedWithF8) {
  const Explosion e(company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10) + explode_stock_row("B", 10) + explode_stock_row("C", 10),
                                 kit()),
                    "bundle_screen_f8", "<F8>\n12.50<F9>\n<F9>\n", order_mode::load_invoices, "CN1");
  EXPECT_EQ(e.result, -1);
  const std::vector<opdet_rec> lines = e.lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_DOUBLE_EQ(lines[7].cost, 12.5);
  EXPECT_DOUBLE_EQ(lines[8].cost, 2);
  EXPECT_NE(e.company.capture().find("F8 change the cost"), std::string::npos);
}

TEST(BundleExplodeScreen, TheShortFallIsOfferedToTheOperator) {
  // 5 of A make 2 whole kits of the 3 wanted.
  const std::string text =
      company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 5) + explode_stock_row("B", 10) + explode_stock_row("C", 10), kit());
  {
    const Explosion e(text, "bundle_screen_short_f9", "<F9>\n<F9>\n");
    EXPECT_EQ(e.result, -1);
    EXPECT_NE(e.company.capture().find("Bundles wanted 3, can be supplied 2"), std::string::npos)
        << e.company.capture();
    EXPECT_DOUBLE_EQ(e.c.line.line.unit_qty_allocated, 2);
    EXPECT_EQ(e.c.line.line.order_line_status[0], 'B');  // the third kit waits on back order
    EXPECT_DOUBLE_EQ(e.stock("A").allocated_qty, 4);
  }
  {
    const Explosion e(text, "bundle_screen_short_f1", "<F9>\n<F1>\n");
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(e.lines().size(), 7u);
    EXPECT_DOUBLE_EQ(e.stock("A").allocated_qty, 0);
    EXPECT_DOUBLE_EQ(e.stock("B").allocated_qty, 0);
  }
}

TEST(BundleExplodeScreen, ANestedBundleWithAlternativesAsksForItsPath) {
  // Slot 001 of KIT is the bundle KIT2 (one X each), with A as alternative.
  const std::string text = company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("KIT2", 0, "B") + explode_stock_row("A", 10) +
                                            explode_stock_row("X", 10),
                                        assembly("KIT", "001", '0', "KIT2", 2) + assembly("KIT", "001", '1', "A", 1) +
                                            assembly("KIT2", "001", '0', "X", 1));
  const struct {
    const char* keys;
    const char* product;
    double ordered;
  } cases[] = {
      {"<F1>\n<F9>\n", "X", 6},        // the nested bundle exploded: 3 x 2 x 1
      {"<F9>\n<F9>\n<F9>\n", "A", 3},  // its alternative taken instead
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const Explosion e(text, "bundle_screen_path", c.keys);
    EXPECT_EQ(e.result, -1);
    EXPECT_NE(e.company.capture().find("Bundle 01KIT2 has alternatives"), std::string::npos) << e.company.capture();
    const std::vector<opdet_rec> lines = e.lines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(field_text(lines[7].product, 20), c.product);
    EXPECT_DOUBLE_EQ(lines[7].qty_ordered, c.ordered);
  }
}

TEST(BundleExplodeScreen, ShortBundlesArePickedByLines) {
  // 5 of A make 2 whole kits of the 3 wanted; back orders are picked by lines.
  const std::string text = company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 5) + explode_stock_row("B", 10) +
                                            explode_stock_row("C", 10),
                                        kit()) +
                           "system OPBACKPICK \"LINES\"\ntable opdetpg.m\n";
  const struct {
    const char* keys;
    double bundle_pick, a_pick, b_pick;
  } cases[] = {
      {"<F9>\n<F9>\n<F9>\n", 1, 2, 1},  // the bundle not allocated: each component what it lacks
      {"<F9>\n<F9>\n<F8>\n", 0, 0, 0},  // nothing picked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const Explosion e(text, "bundle_screen_pick", c.keys, order_mode::load_orders, "ORD1", {"DA0609"});
    EXPECT_EQ(e.result, -1);
    EXPECT_NE(e.company.capture().find("Bundles allocated 2 of 3 ordered"), std::string::npos) << e.company.capture();
    EXPECT_DOUBLE_EQ(e.c.line.line_ext.dttrpick, c.bundle_pick);
    EXPECT_DOUBLE_EQ(e.pick(8), c.a_pick);
    EXPECT_DOUBLE_EQ(e.pick(9), c.b_pick);
  }
}

TEST(BundleExplodeScreen, DeferredStockUpdatesAreAppliedTogetherOrNotAtAll) {
  // 5 of A for 3 kits of 2: with back orders 2 kits are allocated when the
  // pending updates are applied; without them all 6 would be, beyond the
  // free stock, and the explosion is rolled back.
  const std::string text =
      company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 5) + explode_stock_row("B", 10) + explode_stock_row("C", 10), kit());
  const struct {
    int back_orders;
    const char* keys;
    int result;
    std::size_t lines;
    double a_allocated;
  } cases[] = {{-1, "<F9>\n<F9>\n", -1, 10, 4}, {0, "<F9>\n<ENTER>\n", 0, 7, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.back_orders);
    fixture::RunCompany company(text, "bundle_screen_deferred", std::vector<std::string>{"DA0651"}, c.keys);
    OrderContexts contexts(order_mode::load_orders, 2);
    set_row_text(contexts.header.order_no, "ORD1");
    contexts.order.back_orders = c.back_orders;
    opdet_rec& bundle = contexts.line.line;
    bundle = bundle_order_line(7, 'B', "KIT", 3);
    bundle.bundle_link[0] = '\0';
    bundle.qty_allocated = bundle.unit_qty_allocated = 3;
    contexts.line.last_line = 7;
    stock_context stock{};
    // Line entry's row, which owns its transaction: a list refused rolls it
    // back and begins it again, told to the operator.
    line_transaction_arm(true);
    EXPECT_EQ(bundle_explode(&contexts.order, &contexts.line, &stock), c.result);
    EXPECT_TRUE(line_transaction_commit());
    line_transaction_arm(false);
    EXPECT_EQ(fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size(), c.lines);
    EXPECT_DOUBLE_EQ(warehouse_01_stock(company, "A").allocated_qty, c.a_allocated);
    if (c.result == 0) {
      EXPECT_NE(company.capture().find("Free stock is too low"), std::string::npos) << company.capture();
    }
  }
}

TEST(BundleExplodeScreen, FreeGoodsOfAComponentFollowItWhenTheBundleLineIsMarked) {
  // The component A (line 8) holds a free-of-charge discount of one F: its
  // free line takes number 9 and B moves on to 10. Only a bundle line that
  // itself carries a "b" marker makes them.
  // (A "B" bundle: its components take no scheme discounts of their own,
  // which would replace the stored one.)
  std::string text = company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10) + explode_stock_row("B", 10) +
                                      explode_stock_row("F", 10),
                                  assembly("KIT", "001", '0', "A", 2) + assembly("KIT", "002", '0', "B", 1));
  text += "table opdeth.m\ntable cgrepos.m\nrow\nrepos_key1 \"";
  text += CGRepKey('Y', "DISC", "OPORD", "ORD1         8", "0001");
  text += "\"\ncharge_type \"FOC\"\nrate_value \"EACH\"\nrate_qualifier \"01F\"\nbase_value 1.0\n";
  const struct {
    char marker;
    std::vector<std::string> products;  // lines 8 on
  } cases[] = {{'b', {"A", "F", "B"}}, {' ', {"A", "B"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker);
    fixture::RunCompany company(text, "bundle_screen_free", std::vector<std::string>{"DA0514"}, "<F9>\n");
    OrderContexts contexts(order_mode::load_orders, 2);
    set_row_text(contexts.header.order_no, "ORD1");
    contexts.files.stock = FileHandle(stock_file, 2);
    contexts.order.same_wh = 2;  // the free goods come from the warehouse the discount names
    opdet_rec& bundle = contexts.line.line;
    bundle = bundle_order_line(7, 'B', "KIT", 3);
    std::memcpy(bundle.bundle_link, c.marker == 'b' ? "b   1" : "     ", 5);
    contexts.line.last_line = 7;
    stock_context stock{};
    EXPECT_EQ(bundle_explode(&contexts.order, &contexts.line, &stock), -1);
    const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    ASSERT_EQ(lines.size(), 7 + c.products.size());
    for (std::size_t n = 0; n < c.products.size(); ++n) EXPECT_EQ(field_text(lines[7 + n].product, 20), c.products[n]);
    EXPECT_EQ(contexts.line.last_line, 7 + static_cast<int>(c.products.size()));
  }
}

namespace {

// With the sales-tax library: warehouse 01's location names address ADDR1
// (geocode GEO1, in the city), and the store address STORE has the geocode
// given.
void tax_addresses(const char* store_geocode) {
  stkwh_rec warehouse{};
  std::snprintf(warehouse.warehouse, sizeof warehouse.warehouse, "01");
  stkwh_xstruct location{};
  std::snprintf(location.address_code, sizeof location.address_code, "%-10.10s", "ADDR1");
  FXSelect(stkwh_file, 1014);
  ASSERT_EQ(FileWritex(stkwh_file, 2, -1, &warehouse, &location, 0, unsigned(stkwh_size), unsigned(sizeof location)),
            1);
  const struct {
    const char* code;
    const char* geocode;
  } addresses[] = {{"ADDR1", "GEO1"}, {"STORE", store_geocode}};
  for (const auto& a : addresses) {
    ceaddr_rec address{};
    std::snprintf(address.code, sizeof address.code, "%-10.10s", a.code);
    ceaddr_xstruct geocode{};
    std::snprintf(geocode.geo_code, sizeof geocode.geo_code, "%s", a.geocode);
    geocode.in_city_ind[0] = 'Y';
    FXSelect(ceaddr_file, ceaddru_file);
    ASSERT_EQ(FileWritex(ceaddr_file, 2, -1, &address, &geocode, 0, unsigned(ceaddr_size), unsigned(sizeof geocode)),
              1);
  }
}

}  // namespace

TEST(BundleExplodeScreen, ComponentsTakeTheirWarehousesSalesTaxLocation) {
  std::string text = company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10),
                                  assembly("KIT", "001", '0', "A", 2) +
                                      assembly("KIT", "002", '0', "", 0, "C", "Note"));
  text += "table stkwh.m\ntable stkwhus.m\ntable ceaddr.m\ntable ceaddru.m\ntable opdetus.m\n";
  const struct {
    const char* store_geocode;
    bool warehouse_located;
    const char* keys;
    int result;
    const char* shown;
  } cases[] = {
      {"GEO1", true, "<F9>\n", -1, ""},
      {"", true, "<F9>\n", -1, ""},  // a store address without a geocode says nothing
      {"GEO2", true, "<F9>\n<ENTER>\n<ENTER>\n", 0, "The geocode of store STORE differs from the line's"},
      {"GEO1", false, "<F9>\n<ENTER>\n<ENTER>\n", 0, "Warehouse 01 has no sales-tax location"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.store_geocode);
    fixture::RunCompany company(text, "bundle_screen_tax", std::vector<std::string>{"DA0263"}, c.keys);
    if (c.warehouse_located) tax_addresses(c.store_geocode);
    OrderContexts contexts(order_mode::load_orders, 2);
    set_row_text(contexts.header.order_no, "ORD1");
    std::snprintf(contexts.header_ext.store_code, sizeof contexts.header_ext.store_code, "%-10.10s", "STORE");
    opdet_rec& bundle = contexts.line.line;
    bundle = bundle_order_line(7, 'B', "KIT", 3);
    std::memset(bundle.bundle_link, 0, sizeof bundle.bundle_link);
    contexts.line.last_line = 7;
    stock_context stock{};
    EXPECT_EQ(bundle_explode(&contexts.order, &contexts.line, &stock), c.result);
    EXPECT_EQ(fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size(), c.result ? 9u : 7u);
    if (c.result) {
      opdet_rec line{};
      opdet_xstruct extension{};
      ASSERT_TRUE(read_line_with_extension("ORD1", 8, 1016, line, extension));
      EXPECT_EQ(std::string(extension.ship_from, 4), "GEO1");
      EXPECT_EQ(extension.ship_from_ici[0], 'Y');
    } else {
      EXPECT_NE(company.capture().find(c.shown), std::string::npos) << company.capture();
    }
  }
}

namespace {

// The display rows of lines 1 to 6, line 6 inserted before line 3, and the
// bundle line 7 (unless left out) inserted before line 6.
std::string display_rows(bool bundle_row) {
  std::string text = "table opdeth.m\n";
  const struct {
    int line;
    const char* place;
  } rows[] = {{1, "ORD1         1"},     {2, "ORD1         20001"}, {3, "ORD1         3"}, {4, "ORD1         4"},
              {5, "ORD1         5"},     {6, "ORD1         20003"}, {7, "ORD1         20002"}};
  for (const auto& row : rows) {
    if (row.line == 7 && !bundle_row) continue;
    text += "row\nline_key \"" + opdet_key("ORD1", row.line) + "\"\ndisplay_key \"" + row.place + "\"\n";
  }
  return text;
}

}  // namespace

TEST(BundleExplodeScreen, ComponentsOfABundleStoredInPlaceOfAnInsertFollowItInDisplayOrder) {
  const std::string stock = explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10) + explode_stock_row("B", 10) + explode_stock_row("C", 10);
  const struct {
    const char* what;
    int insert_pending;
    bool bundle_row;
    std::vector<int> order;
  } cases[] = {
      {"inserted", -1, true, {1, 2, 7, 8, 9, 10, 6, 3, 4, 5}},
      {"no insert pending", 0, true, {1, 2, 7, 6, 3, 4, 5, 8, 9, 10}},
      {"bundle line without a display row", -1, false, {1, 2, 6, 3, 4, 5, 8, 9, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Explosion e(company_text(stock, kit()) + display_rows(c.bundle_row), "bundle_screen_display", "<F9>\n",
                      order_mode::load_orders, "ORD1", {"DA0619"}, c.insert_pending);
    EXPECT_EQ(e.result, -1);
    ASSERT_EQ(e.lines().size(), 10u);
    EXPECT_EQ(e.display_order(), c.order);
  }
}

TEST(BundleExplodeScreen, AnInsertedComponentThatFailsLeavesNoDisplayRow) {
  // Line 9 is taken already: the second component cannot be written, and the
  // first, inserted after the bundle line, goes with its display row.
  const std::string text =
      company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10) + explode_stock_row("B", 10) + explode_stock_row("C", 10), kit()) +
      "row\norder_no \"ORD1\"\nlineno \"   9\"\n16 \"C\"\n" + display_rows(true);
  const Explosion e(text, "bundle_screen_display_fail", "<F9>\n<ENTER>\n<ENTER>\n", order_mode::load_orders, "ORD1",
                    {"DA0619"}, -1);
  EXPECT_EQ(e.result, 0);
  EXPECT_NE(e.company.capture().find("Cannot make the line of component 01B"), std::string::npos)
      << e.company.capture();
  EXPECT_EQ(e.lines().size(), 8u);
  EXPECT_EQ(e.display_order(), (std::vector<int>{1, 2, 7, 6, 3, 4, 5}));
}

TEST(BundleExplodeScreen, AFailedComponentLeavesNoStockHeldForTheOthers) {
  // 5 of A make 2 of the 3 kits: A and B are allocated for 2 and back-ordered
  // for the third; line 10, where the comment would go, is taken, so the
  // comment cannot be written and A and B must be given back in full.
  const std::string text =
      company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 5) + explode_stock_row("B", 10) + explode_stock_row("C", 10), kit()) +
      "row\norder_no \"ORD1\"\nlineno \"  10\"\n16 \"C\"\n";
  const Explosion e(text, "bundle_screen_third_fails", "<F9>\n<F9>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(e.result, 0);
  EXPECT_NE(e.company.capture().find("Cannot make the line of component 01"), std::string::npos)
      << e.company.capture();
  const std::vector<opdet_rec> lines = e.lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(std::string(lines[7].order_no, 14), "ORD1        10");
  for (const char* product : {"A", "B"}) {
    SCOPED_TRACE(product);
    EXPECT_DOUBLE_EQ(e.stock(product).allocated_qty, 0);
    EXPECT_DOUBLE_EQ(e.stock(product).back_order_qty, 0);
  }
}

TEST(BundleExplodeScreen, ANestedChoiceOfPathSharesTheAlternativesWindow) {
  // A's alternative is the bundle KIT2, whose slot holds the bundle KIT3 with
  // the alternative Z: taking KIT2 asks for KIT3's path in the same window,
  // one level down, and Z replaces A.
  const std::string text = company_text(
      explode_stock_row("KIT", 0, "B") + explode_stock_row("KIT2", 0, "B") + explode_stock_row("KIT3", 0, "B") + explode_stock_row("A", 10) +
          explode_stock_row("X", 10) + explode_stock_row("Z", 10),
      assembly("KIT", "001", '0', "A", 1) + assembly("KIT", "001", '1', "KIT2", 1) +
          assembly("KIT2", "001", '0', "KIT3", 1) + assembly("KIT2", "001", '1', "Z", 1) +
          assembly("KIT3", "001", '0', "X", 1));
  const Explosion e(text, "bundle_screen_nested_window", "<F4>\n<F9>\n<F9>\n<F9>\n<F9>\n");
  EXPECT_EQ(e.result, -1);
  const std::vector<opdet_rec> lines = e.lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(field_text(lines[7].product, 20), "Z");
  EXPECT_DOUBLE_EQ(lines[7].qty_ordered, 3);
  // The nested level names its component and shows depth 2.
  const std::string screens = e.company.capture();
  std::istringstream rows(screens);
  bool second_level = false;
  for (std::string row; std::getline(rows, row);) {
    const std::size_t at = row.find("Alternatives of 01KIT3");
    if (at != std::string::npos && row.find(" 2", at + 22) != std::string::npos) second_level = true;
  }
  EXPECT_TRUE(second_level) << screens;
}

TEST(BundleExplodeScreen, ComponentLinesTakeTheirAccountsAndTheBundlesPartRelease) {
  // No category: a product component takes the order's goods account; with
  // part release the components are released as their bundle line is.
  std::string text =
      company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10) + explode_stock_row("B", 10) + explode_stock_row("C", 10), kit());
  text += "system OP_INSTAL \"YES\"\nsystem OPPARTREL \"YES\"\ntable opdetp.m\n";
  fixture::RunCompany company(text, "bundle_screen_accounts", std::vector<std::string>{}, "<F9>\n");
  OrderContexts contexts(order_mode::load_orders, 2);
  set_row_text(contexts.header.order_no, "ORD1");
  std::snprintf(contexts.currency.nl_goods, sizeof contexts.currency.nl_goods, "%s", "4000");
  opdet_rec& bundle = contexts.line.line;
  bundle = bundle_order_line(7, 'B', "KIT", 3);
  std::memset(bundle.bundle_link, 0, sizeof bundle.bundle_link);
  contexts.line.line_ext.partial_release[0] = 'Y';
  contexts.line.last_line = 7;
  stock_context stock{};
  ASSERT_EQ(bundle_explode(&contexts.order, &contexts.line, &stock), -1);
  for (int number : {8, 9}) {
    SCOPED_TRACE(number);
    opdet_rec line{};
    opdet_xstruct extension{};
    ASSERT_TRUE(read_line_with_extension("ORD1", number, 180, line, extension));
    EXPECT_EQ(field_text(line.nl_sales_ac, sizeof line.nl_sales_ac), "4000");
    EXPECT_EQ(extension.partial_release[0], 'Y');
  }
}

TEST(BundleExplodeScreen, TheAlternativesWindowShowsTenRowsAtMost) {
  // Slot 001: A, then alternatives 1 to 9 in two dated versions each
  // (L10, L11, L20 ... L91): the window lists the first ten, up to L51.
  std::string assemblies = assembly("KIT", "001", '0', "A", 1);
  for (char alternative = '1'; alternative <= '9'; ++alternative)
    for (int version = 0; version < 2; ++version) {
      const std::string product = std::string("L") + alternative + static_cast<char>('0' + version);
      std::string row = assembly("KIT", "001", alternative, product.c_str(), 1);
      // The version's date in place of the 0 the helper writes.
      row.replace(row.find("000000\""), 6, "00000" + std::to_string(version));
      assemblies += row;
    }
  const Explosion e(company_text(explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10), assemblies), "bundle_screen_ten",
                    "<F4>\n<F1>\n<F1>\n");
  EXPECT_EQ(e.result, 0);
  const std::string screens = e.company.capture();
  EXPECT_NE(screens.find("01L51"), std::string::npos) << screens;
  EXPECT_EQ(screens.find("01L60"), std::string::npos) << screens;
}

TEST(BundleExplodeScreen, AnInternalCustomersComponentsCostAtCurrentCost) {
  // A's average cost is 2.00 and its current cost 5.00: an internal customer
  // (DA0432) takes the current cost, on the component and in the bundle's.
  std::string stock = explode_stock_row("KIT", 0, "B") + explode_stock_row("A", 10);
  stock.insert(stock.rfind(" stock_type"), " current_cost 5.0\n");
  fixture::RunCompany company(company_text(stock, assembly("KIT", "001", '0', "A", 2)), "bundle_screen_internal",
                              std::vector<std::string>{"DA0432"}, "<F9>\n");
  OrderContexts contexts(order_mode::load_orders, 2);
  set_row_text(contexts.header.order_no, "ORD1");
  contexts.customer_ext.internal[0] = 'Y';
  opdet_rec& bundle = contexts.line.line;
  bundle = bundle_order_line(7, 'B', "KIT", 3);
  std::memset(bundle.bundle_link, 0, sizeof bundle.bundle_link);
  contexts.line.last_line = 7;
  stock_context no_stock{};
  ASSERT_EQ(bundle_explode(&contexts.order, &contexts.line, &no_stock), -1);
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_DOUBLE_EQ(lines[7].cost, 5);
  EXPECT_DOUBLE_EQ(contexts.line.line.cost, 10);  // 2 A per kit
}
