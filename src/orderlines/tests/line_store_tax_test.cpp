// The taxable value row of an order line under Australian sales tax follows
// the line: written with a new line, rewritten with a stored one, removed
// with a deleted one; a comment line has none.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/stock_context.h"
#include "src/cyclor/tests/order_company.h"
#include "src/cyclor/tests/order_contexts.h"
#include "src/datafile/file_prefix.h"
#include "src/datafile/path_table.h"
#include "src/datafile/row_access.h"
#include "src/orderlines/line_store.h"
#include "src/tax/australian_tax_rows.h"

namespace {

const char* const one_line = R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system OPPARTREL "NO"
table opmem.m
table oppaud.m
table opdtaus.m
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
22 "WIDGET"
)";

// The stored taxable value of line n of ORD1; -1 when it has no row.
double stored_taxable(int lineno) {
  PathTable table(std::string(FilePrefix(opdtaus_file)) + opdtaus_table, 0);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", opdet_key("ORD1", lineno).c_str());
  opdtaus_rec row{};
  if (ARead(table.handle(), readmode::exact, key, 1, lockflag::none, &row, sizeof row) < 0) return -1;
  return row.taxable_value;
}

// Stores a new line of the type valued at the taxable value as line 2.
void store_new_line(OrderContexts& c, char type, double taxable) {
  stock_context stock{};
  c.line.row = 2;
  c.line.last_line = 1;
  c.line.reading = 0;
  c.line.line = opdet_new();
  c.line.line.line_type[0] = type;
  aus_line_tax_amount(&c.line.line, aus_row::set, taxable);
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
}

TEST(LineStoreTax, NewLineTakesItsTaxableValueRowExceptComments) {
  struct Case {
    const char* name;
    char type;
    double stored;
  } const cases[] = {
      {"product line", 'P', 42},
      {"comment line", 'C', -1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    OrderCompany company(one_line, std::string("line_store_tax_new_") + std::to_string(&t - cases),
                         {"DA0418"});
    OrderContexts c(order_mode::load_orders, 2);
    store_new_line(c, t.type, 42);
    EXPECT_DOUBLE_EQ(stored_taxable(2), t.stored);
  }
}

TEST(LineStoreTax, StoredLineKeepsItsRowAndADeletedLineLosesIt) {
  OrderCompany company(one_line, "line_store_tax_existing", {"DA0418"});
  OrderContexts c(order_mode::load_orders, 2);
  stock_context stock{};
  std::string key = opdet_key("ORD1", 1);
  ASSERT_TRUE(FileRead(opdet_file, 2, "D", 1, key.data(), 1, &c.line.line, 0));
  c.line.reading = -1;
  c.line.row = 1;
  aus_line_tax_amount(&c.line.line, aus_row::set, 15);
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_DOUBLE_EQ(stored_taxable(1), 15);  // no row yet: written

  aus_line_tax_amount(&c.line.line, aus_row::set, 18);
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_DOUBLE_EQ(stored_taxable(1), 18);  // rewritten

  c.line.line.line_type[0] = opdet_line_type::deleted;
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_DOUBLE_EQ(stored_taxable(1), -1);
}

}  // namespace
