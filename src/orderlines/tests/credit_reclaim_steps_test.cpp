// The step loop of a credit reclaim: a stock line that a step finishes is
// compared with the line it credits; F1 there enters it again from row 7,
// F9 stores it. A plain credit note is finished at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/cyclor/oi/stock_context.h"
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

// Credit note CN1, line 1: 2 of A at 50 less 10 %, as line entry stored it.
opdet_rec credit_line() {
  opdet_rec line = opdet_new();
  opdet_set_key(line, "CN1", 1);
  line.line_type[0] = 'P';
  std::memcpy(line.warehouse, "01", 2);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "A");
  line.qty_ordered = line.unit_qty_ordered = 2;
  line.list_price = line.unit_list_price = 50;
  line.net_price = line.unit_net_price = 45;
  line.discount = line.unit_discount = -10;
  line.value = 90;
  line.conv_factor = 1;
  line.conv_operator[0] = '*';
  return line;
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
    fixture::RunCompany company(std::string(ledger_currency) +
                                    "system LEGALPAPER \"NONE\"\ntable opdet.m\ntable ophead.m\ntable stock.m\n"
                                    "table cevat.m\ntable slcust.m\n",
                                "credit_reclaim_steps", std::vector<std::string>{}, t.keys);
    OrderContexts c(t.mode, 2);
    set_row_text(c.header.order_no, "CN1");
    c.currency.stock_value_decimals = 2;
    const opdet_rec line = credit_line();
    ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
    c.line.line = line;
    c.line.reading = -1;
    stock_context work{};
    EXPECT_EQ(run_step_column(&c.order, &c.line, &work, credit_note_steps(), 1, recorded), -99);
    EXPECT_EQ(steps_run, t.steps);
  }
}
