// Storing a line at the end of line entry: a new line under the next
// number, an existing one rewritten, the ordered quantity of an invoice
// line and the percentage cost of a service line.
#include <gtest/gtest.h>

#include <string>

#include "src/cyclor/oi_line_amounts.h"
#include "src/cyclor/stock_context.h"
#include "src/cyclor/tests/order_company.h"
#include "src/cyclor/tests/order_contexts.h"
#include "src/datafile/row_access.h"
#include "src/datafile/file_open.h"
#include "src/orderlines/line_store.h"
#include "src/orderlines/original_order_links.h"

namespace {

const char* const one_line = R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system OPPARTREL "NO"
table opmem.m
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
22 "WIDGET"
)";

opdet_rec stored(int lineno) {
  opdet_rec line{};
  std::string key = opdet_key("ORD1", lineno);
  if (!FileRead(opdet_file, 1, "D", 1, key.data(), 0, &line, 0)) line.line_type[0] = '-';
  return line;
}

}  // namespace

TEST(LineStore, NewLinesTakeTheNextNumberAndTheRowKey) {
  struct Case {
    const char* name;
    unsigned mode;
    char type;
    double cost, price, despatched;
    double stored_cost, stored_ordered;
  };
  const Case cases[] = {
      {"order service line, cost a percentage", order_mode::load_orders, 'S', -20, 50, 0, 40, 3},
      {"order stock line, ordered kept", order_mode::load_orders, 'P', 5, 50, 2, 5, 3},
      {"invoice line, ordered = despatched", order_mode::load_invoices, 'P', 5, 50, 2, 5, 2},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    OrderCompany company(one_line, std::string("line_store_new_") + std::to_string(&t - cases));
    OrderContexts c(t.mode, 2);
    stock_context stock{};
    c.line.row = 2;
    c.line.last_line = 1;
    c.line.reading = 0;
    c.line.line = opdet_new();
    c.line.line.line_type[0] = t.type;
    c.line.line.cost = t.cost;
    c.line.line.net_price = t.price;
    c.line.line.qty_ordered = 3;
    c.line.line.qty_despatched = t.despatched;
    EXPECT_EQ(linestep_store_last(&c.order, &c.line, &stock), line_step::stored);
    const opdet_rec line = stored(2);
    EXPECT_EQ(line.line_type[0], t.type);
    EXPECT_DOUBLE_EQ(line.cost, t.stored_cost);
    EXPECT_DOUBLE_EQ(line.qty_ordered, t.stored_ordered);
    EXPECT_EQ(c.line.last_line, 2);
    char saved[17] = {};
    oi_saved_fields(2, saved, 1);
    EXPECT_EQ(std::string(saved), "ORD1         2");
  }
}

TEST(LineStore, ExistingLineIsRewrittenOrDeleted) {
  OrderCompany company(one_line, "line_store_existing");
  OrderContexts c(order_mode::load_orders, 2);
  stock_context stock{};
  std::string key = opdet_key("ORD1", 1);
  ASSERT_TRUE(FileRead(opdet_file, 2, "D", 1, key.data(), 1, &c.line.line, 0));
  c.line.reading = -1;
  c.line.row = 1;
  c.line.line.qty_ordered = 7;
  EXPECT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_DOUBLE_EQ(stored(1).qty_ordered, 7);
  EXPECT_EQ(stored(2).line_type[0], '-');

  c.line.line.line_type[0] = opdet_line_type::deleted;
  EXPECT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_EQ(stored(1).line_type[0], '-');
}

TEST(LineStore, TheCrossReferenceRowFollowsTheLine) {
  OrderCompany company(std::string(one_line) + R"(
table oporigx.m
row
  0 "ORD1         1"
  16 "ORD1         1"
  32 "ORD1                "
)", "line_store_links", {"DA0282"});
  OrderContexts c(order_mode::load_orders, 2);
  c.files.oporigx = FileHandle(oporigx_file, 2);
  stock_context stock{};
  char link[21];

  // A new line gets its row, in its section.
  c.line.row = 2;
  c.line.last_line = 1;
  c.line.reading = 0;
  c.line.line = opdet_new();
  c.line.line.line_type[0] = 'P';
  std::snprintf(c.line.section, sizeof c.line.section, "%s", "S2");
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_EQ(orig_link_of_line(c.files.oporigx, "ORD1         2", link), -1);
  EXPECT_STREQ(link, "ORD1      S2        ");
  EXPECT_EQ(orig_link_by_original_line(c.files.oporigx, "ORD1         2", link), -1);

  // An amended line takes its new section; a deleted one loses its row.
  std::string key = opdet_key("ORD1", 1);
  ASSERT_TRUE(FileRead(opdet_file, 2, "D", 1, key.data(), 1, &c.line.line, 0));
  c.line.reading = -1;
  c.line.row = 1;
  std::snprintf(c.line.section, sizeof c.line.section, "%s", "S1");
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_EQ(orig_link_of_line(c.files.oporigx, "ORD1         1", link), -1);
  EXPECT_STREQ(link, "ORD1      S1        ");
  c.line.line.line_type[0] = opdet_line_type::deleted;
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_EQ(orig_link_of_line(c.files.oporigx, "ORD1         1", link), 0);
  EXPECT_STREQ(link, "                    ");
}
