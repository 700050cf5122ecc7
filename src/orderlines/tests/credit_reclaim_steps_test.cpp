// The step loop of a credit reclaim: a stock line that a step finishes is
// compared with the line it credits; F1 there enters it again from row 7,
// F9 stores it. A plain credit note is finished at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/cyclor/oi/stock/stock_context.h"
#include "src/discounts/tests/credit_line_fixture.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::vector<line_step_id> steps_run;

// Every step records itself and finishes the line.
int finishes(order_ctx*, line_ctx*, stock_context*) { return -99; }
line_step_fn recorded(line_step_id step) {
  steps_run.push_back(step);
  return finishes;
}

}  // namespace

TEST(CreditReclaimSteps, AStoredStockLineIsComparedWithTheLineItCredits) {
  const struct {
    const char* name;
    unsigned mode;
    const char* keys;
    std::vector<line_step_id> steps;
  } cases[] = {
      {"credit reclaim, F1 then F9", order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods,
       "<F1>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<CLEAR>5%<F9>\n",
       {line_step_id::product, line_step_id::value_entry}},
      {"credit note", order_mode::direct_invoice | order_mode::credit_note, "", {line_step_id::product}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    steps_run.clear();
    std::string tables(ledger_currency);
    tables += "system LEGALPAPER \"NONE\"\ntable opdet.m\ntable ophead.m\ntable stock.m\ntable cevat.m\n";
    tables += "table slcust.m\n";
    fixture::RunCompany company(tables, "credit_reclaim_steps", std::vector<std::string>{}, t.keys);
    OrderContexts c(t.mode, 2);
    set_row_text(c.header.order_no, "CN1");
    c.currency.stock_value_decimals = 2;
    const opdet_rec line = credited_line();
    ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
    c.line.line = line;
    c.line.reading = -1;
    stock_context work{};
    EXPECT_EQ(run_step_column(&c.order, &c.line, &work, credit_note_steps(), 1, recorded), -99);
    EXPECT_EQ(steps_run, t.steps);
  }
}
