// Keys of new lines: the next number after an order's last line, a line
// written under it or into the line a pending insert left there, and the key
// a new line's rows are made under before its store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/orderlines/line_keys.h"
#include "src/orderlines/line_store/line_store_key.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// ORD1 has lines 1, 2 and 7; ORD2 none, between orders that have some.
const char* const orders = R"(
table opdet.m
row
order_no "ORD0"
lineno "   3"
row
order_no "ORD1"
lineno "   1"
row
order_no "ORD1"
lineno "   2"
row
order_no "ORD1"
lineno "   7"
92 "pending"
row
order_no "ORD3"
lineno "   1"
)";

bool stored(const char* order_no, int lineno, opdet_rec* line) {
  std::string key = opdet_key(order_no, lineno);
  return FileRead(opdet_file, 1, "D", 1, key.data(), 0, line, 0) != 0;
}

}  // namespace

TEST(LineKeys, NextKeyFollowsTheOrdersLastLine) {
  fixture::RunCompany company(orders, "line_keys_next");
  EXPECT_STREQ(next_line_key("ORD1"), "ORD1         8");  // gaps are not reused
  EXPECT_STREQ(next_line_key("ORD2"), "ORD2         1");  // neighbours' lines don't count
  EXPECT_STREQ(next_line_key("ORD9"), "ORD9         1");  // after the last order of the table
}

TEST(LineKeys, InsertWriteTakesTheNextKeyOrFillsThePendingLine) {
  fixture::RunCompany company(orders, "line_keys_write");
  OrderContexts c(order_mode::load_orders, 2);
  c.line.line = opdet_new();
  set_row_text(c.line.line.description2, "first");
  ASSERT_EQ(line_insert_write(&c.order, &c.line), 1);
  EXPECT_STREQ(c.line.line.order_no, "ORD1         8");
  opdet_rec line{};
  ASSERT_TRUE(stored("ORD1", 8, &line));
  EXPECT_STREQ(line.description2, "first");

  // The insert left its empty line last: the next line rewrites it.
  c.line.insert_pending = -1;
  c.line.line = opdet_new();
  set_row_text(c.line.line.description2, "second");
  ASSERT_EQ(line_insert_write(&c.order, &c.line), 1);
  EXPECT_STREQ(c.line.line.order_no, "ORD1         8");
  ASSERT_TRUE(stored("ORD1", 8, &line));
  EXPECT_STREQ(line.description2, "second");
  EXPECT_FALSE(stored("ORD1", 9, &line));

  // An order without lines has no pending line to fill.
  set_row_text(c.header.order_no, "ORD2");
  EXPECT_EQ(line_insert_write(&c.order, &c.line), 0);
  EXPECT_FALSE(stored("ORD2", 1, &line));
}

// With inserted lines (DA0619) a new line takes the order's next, whatever
// the line counter (3); a bundle component is numbered by the bundle after
// the counter, so before it has its number it takes the counter's next,
// and once numbered its own key even in a context whose counter stands
// elsewhere (the template entry of a component starts its own at 0).
TEST(LineStoreKey, BundleComponentsFollowTheBundlesNumberingOtherLinesTheStores) {
  fixture::RunCompany company(orders, "line_store_key", {"DA0619"});
  struct Case {
    const char* name;
    int reading;
    const char* key;          // the line's key as it stands ("" none)
    const char* bundle_link;  // "" not a component
    int counter;
    const char* expected;
  };
  const Case cases[] = {
      {"stored line", -1, "ORD1         2", "", 3, "ORD1         2"},
      {"new line", 0, "", "", 3, "ORD1         8"},
      {"new line keyed by the price check", 0, "ORD1         4", "", 3, "ORD1         8"},
      {"component not numbered yet", 0, "", "B   7", 3, "ORD1         4"},
      {"component numbered, counter elsewhere", 0, "ORD1         9", "B   7", 0, "ORD1         9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderContexts o;
    o.line.line = opdet_new();
    o.line.line.line_type[0] = opdet_line_type::stock;
    if (*c.key) opdet_set_key(o.line.line, std::string(c.key, 10), std::stoi(std::string(c.key + 10)));
    set_row_text(o.line.line.bundle_link, c.bundle_link);
    o.line.reading = c.reading;
    o.line.last_line = c.counter;
    EXPECT_EQ(line_store_key_of(o.order, o.line), c.expected);
  }
}
