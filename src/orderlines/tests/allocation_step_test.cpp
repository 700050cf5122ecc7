// The allocation step: stock allocated to a stock line, other lines passed,
// and a quantity above the free stock refused at entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "tools/order_stock_fixture.h"

namespace {

using order_stock::Company;
using order_stock::Order;

constexpr std::uint32_t kSalesOrder = order_mode::sales_order | order_mode::allocates;

int allocate(Order& o) { return line_step_handler(line_step_id::allocate)(&o.order, &o.line, &o.stock); }

}  // namespace

TEST(AllocationStep, OnlyStockLinesAreAllocated) {
  struct Case {
    const char* name;
    char type;
    std::uint32_t extra_mode;
    double allocated;
  };
  const Case cases[] = {
      {"stock line", 'P', 0, 4},
      {"service line passes unchanged", 'S', 0, 0},
      {"bundle header passes", 'B', 0, 0},
      {"credit reclaim passes", 'P', order_mode::returned_goods, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Company company(order_stock::company_text(""), std::string("allocation-step-") + std::to_string(&t - cases));
    Order o(company.stock_handle, kSalesOrder | t.extra_mode);
    o.line.line.line_type[0] = t.type;
    o.quantities(4, 4);
    o.lock_stock();
    EXPECT_EQ(allocate(o), 1);
    EXPECT_DOUBLE_EQ(company.stored().allocated_qty, t.allocated);
  }
}

TEST(AllocationStep, AboveTheFreeStockAtEntryTheOperatorDecides) {
  struct Case {
    const char* name;
    const char* key;
    int result;
    double allocated;
  };
  const Case cases[] = {
      {"F1 refuses: back two steps", "<F1>\n", -2, 0},
      {"F9 allocates what is free", "<F9>\n", 1, 100},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Company company(order_stock::company_text("", "system OPSTALLOC \"END\"\n"),
                    std::string("allocation-step-short-") + std::to_string(&t - cases), t.key);
    Order o(company.stock_handle, kSalesOrder);
    o.quantities(120, 120);
    std::snprintf(o.line.qty_text, sizeof o.line.qty_text, "120");
    o.lock_stock();
    EXPECT_EQ(allocate(o), t.result) << company.capture();
    EXPECT_DOUBLE_EQ(company.stored().allocated_qty, t.allocated);
  }
}
