// The allocation step: stock allocated to a stock line, other lines passed,
// and a quantity above the free stock refused at entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/line_steps/line_transaction.h"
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

// A stored line whose quantity goes down from 10 to 6: whether the period
// demand goes down by 4 is asked before the row's transaction begins (a
// transaction that cannot be begun finds the question answered), and the
// answer rules the allocation, asked once.
TEST(AllocationStep, TheDemandQuestionComesBeforeTheRowsTransaction) {
  struct Case {
    const char* name;
    const char* key;
    const char* features;
    bool refused;  // the row's transaction cannot be begun
    int result;
    double demand;
  };
  const Case cases[] = {
      {"F4 updates", "<F4>\n", "", false, 1, -4},
      {"F8 does not", "<F8>\n", "", false, 1, 0},
      {"F8 does not, deferred", "<F8>\n", "DA0651\n", false, 1, 0},
      {"asked before a refused transaction", "<F4>\n<ENTER>\n", "", true, -2, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Company company(order_stock::company_text(""), std::string("allocation-step-demand-") + std::to_string(&t - cases),
                    t.key, t.features);
    Order o(company.stock_handle, kSalesOrder);
    std::snprintf(o.demand_mode, sizeof o.demand_mode, "ASK");
    o.quantities(10, 10);
    o.keep_summary();
    o.quantities(6, 6);
    o.lock_stock();
    if (t.refused) {
      ASSERT_EQ(dbi_beginx(), 0);  // the run's transaction is taken
    }
    line_transaction_arm(true);
    EXPECT_EQ(allocate(o), t.result);
    if (t.refused) {
      dbi_abortx();
    } else {
      EXPECT_TRUE(line_transaction_commit());
    }
    line_transaction_arm(false);
    const std::string capture = company.capture();
    const std::size_t asked = capture.find("Update the period demand of");
    EXPECT_NE(asked, std::string::npos) << capture;
    EXPECT_EQ(capture.find("Update the period demand of", asked + 1), std::string::npos) << "asked once";
    EXPECT_DOUBLE_EQ(company.stored().period_demand[2], t.demand);
  }
}

namespace {

int times_shown(const std::string& capture, const std::string& text) {
  int shown = 0;
  for (std::size_t at = capture.find(text); at != std::string::npos; at = capture.find(text, at + 1)) ++shown;
  return shown;
}

}  // namespace

// A row stored once more after a question runs the step again on the line as
// it was before it: the free-stock check and the demand question answered
// the first time are not asked again; the check is, when the free stock
// changed meanwhile. The stock and demand stored are the second run's.
TEST(AllocationStep, ARowStoredAgainTakesItsAnswersAsGiven) {
  struct Case {
    const char* name;
    const char* keys;
    bool demand;            // a stored line going down from 10 to 6, demand asked
    double taken_meanwhile;  // allocated by another user between the runs
    int checks_asked;
    double allocated;
    double demand_stored;
  };
  const Case cases[] = {
      {"check, same free stock", "<F9>\n", false, 0, 1, 100, 0},
      {"check, stock taken meanwhile", "<F9>\n<F9>\n", false, 10, 2, 90, 0},
      {"demand question", "<F4>\n", true, 0, 0, 6, -4},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Company company(order_stock::company_text("", t.demand ? "" : "system OPSTALLOC \"END\"\n"),
                    std::string("allocation-step-again-") + std::to_string(&t - cases), t.keys);
    Order o(company.stock_handle, kSalesOrder);
    if (t.demand) {
      std::snprintf(o.demand_mode, sizeof o.demand_mode, "ASK");
      o.quantities(10, 10);
      o.keep_summary();
      o.quantities(6, 6);
    } else {
      o.quantities(120, 120);
      std::snprintf(o.line.qty_text, sizeof o.line.qty_text, "120");
    }
    o.lock_stock();
    const line_ctx line_before = o.line;
    const stock_context work_before = o.stock;
    line_transaction_arm(true);
    EXPECT_EQ(allocate(o), 1) << company.capture();
    ASSERT_TRUE(line_transaction_open());
    line_transaction_abort();
    o.lock_stock();
    if (t.taken_meanwhile > 0) {
      o.stock.row.allocated_qty += t.taken_meanwhile;
      ASSERT_GE(dbi_rewrt(o.files.stock, &o.stock.row, sizeof o.stock.row, 1), 0);
    }
    o.line = line_before;
    o.stock.row = work_before.row;
    {
      const line_row_storing_again again;
      EXPECT_EQ(allocate(o), 1) << company.capture();
    }
    EXPECT_TRUE(line_transaction_commit());
    line_transaction_arm(false);
    const std::string capture = company.capture();
    EXPECT_EQ(times_shown(capture, "short_allocate"), t.checks_asked) << capture;
    EXPECT_EQ(times_shown(capture, "Update the period demand of"), t.demand ? 1 : 0) << capture;
    EXPECT_DOUBLE_EQ(company.stored().allocated_qty, t.taken_meanwhile + t.allocated);
    EXPECT_DOUBLE_EQ(company.stored().period_demand[2], t.demand_stored);
  }
}
