// The order load's line rules: margin limits, service texts, the split of a
// stock line's quantity, report status texts, the order balance, currency
// conversion and the checks of a work-file line's numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/cyclor/load/order_load_line_steps.h"
#include "src/cyclor/load/order_load_rules.h"
#include "src/pricing/currency/exchange_rate.h"

// Exercises the rule functions by direct calls, with each expected result written beside its
// input, so no company directory is needed. The margin, text, quantity and balance rules are given
// all they need as arguments. Currency conversion also reads the global current_rate, which its
// test borrows and puts back. The work-line check takes its input from an order_load_state: the
// line must be read into run.fields first, and a refusal shows in the return value, the state's
// error count and its spool.
TEST(OrderLoadRules, MarginIsHeldBetweenItsLimits) {
  struct Case {
    double net, cost, margin;
  } cases[] = {
      {10, 6, 40},       // ordinary
      {0, 6, 0},         // no price: no margin
      {-5, 6, 0},
      {1, 10, -99},      // sold at a tenth of its cost: -900 held at -99
      {3, 2, 33.33},     // rounded to 2 decimals
      {10, 0, 100},
  };
  // The margin is the profit as a percentage of the net price: (10 - 6) / 10 gives 40 and (3 - 2)
  // / 3 gives 33.33. A net price of zero or below gives 0, so nothing is divided by zero.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(load_line_margin(c.net, c.cost), c.margin) << c.net << " " << c.cost;
}

TEST(OrderLoadRules, ServiceDescriptionTakesTheMonth) {
  // The month goes one space after the last non-blank character and the result is padded to 40: 19
  // characters of text, a space, 3 of month and 17 blanks.
  EXPECT_EQ(load_service_description2("Monthly maintenance                     ", "JAN"),
            "Monthly maintenance JAN                 ");
  // A blank month returns the text as it came, without padding it to 40.
  EXPECT_EQ(load_service_description2("Monthly maintenance", "   "), "Monthly maintenance");
  // A text that already fills the 40 characters keeps its own end and the month is dropped.
  EXPECT_EQ(load_service_description2(std::string(40, 'x'), "FEB"), std::string(40, 'x'));
  // The separating space stays even with no text before it, so the month starts at the second
  // character.
  EXPECT_EQ(load_service_description2("", "MAR"), " MAR" + std::string(36, ' '));
}

TEST(OrderLoadRules, StockLineQuantities) {
  struct Case {
    const char* what;
    // Filled by position, so the member order matters: kind, bundle, quantity, in stock, already
    // allocated, allocation from stock on, forward order, negative stock allowed, queues in use.
    stock_line_facts facts;
    bool refused;
    double ordered, allocated, despatched;
    char status;
    bool back_order;
  } cases[] = {
      {"order within free stock", {'O', false, 10, 100, 0, true, false, false, false}, false, 10, 10, 0, ' ', false},
      {"order for 10 with 4 free", {'O', false, 10, 14, 10, true, false, false, false}, false, 10, 4, 0, 'B', true},
      {"allocation from stock off", {'O', false, 10, 100, 0, false, false, false, false}, false, 10, 0, 0, 'B', true},
      {"forward order", {'O', false, 10, 100, 0, true, true, false, false}, false, 10, 0, 0, ' ', false},
      {"over-allocated stock counts as none free", {'O', false, 3, 5, 9, true, false, false, false}, false, 3, 0, 0, 'B', true},
      {"invoice within stock", {'I', false, 5, 5, 0, true, false, false, false}, false, 5, 5, 5, 'D', false},
      {"invoice over stock, no negative stock", {'I', false, 6, 5, 0, true, false, false, false}, true, 0, 0, 0, ' ', false},
      {"invoice over stock, negative allowed", {'I', false, 6, 5, 0, true, false, true, false}, false, 6, 6, 6, 'D', false},
      {"invoice over stock, queues in use", {'I', false, 6, 5, 0, true, false, true, true}, true, 0, 0, 0, ' ', false},
      {"bundle order", {'O', true, 3, 0, 0, true, false, false, false}, false, 3, 0, 0, ' ', false},
      {"bundle invoice", {'I', true, 3, 0, 0, true, false, false, false}, false, 3, 3, 3, 'D', false},
  };
  for (const Case& c : cases) {
    // Free stock is the stock less what is allocated, held at zero: 14 - 10 leaves 4 for an order
    // of 10, while 5 - 9 allocates 0 and not -4. An invoice for 6 with 5 in stock is refused or
    // taken whole, not cut to 5.
    const stock_line_plan plan = plan_stock_line(c.facts);
    EXPECT_EQ(plan.refused, c.refused) << c.what;
    // The zeros in a refused row only fill the table; the quantities of a refused plan are not
    // compared.
    if (c.refused) continue;
    EXPECT_DOUBLE_EQ(plan.ordered, c.ordered) << c.what;
    EXPECT_DOUBLE_EQ(plan.allocated, c.allocated) << c.what;
    EXPECT_DOUBLE_EQ(plan.despatched, c.despatched) << c.what;
    // A forward order or a bundle order keeps a blank status although it allocates nothing, so a
    // zero allocation alone does not mean 'B'.
    EXPECT_EQ(plan.line_status, c.status) << c.what;
    EXPECT_EQ(plan.back_order, c.back_order) << c.what;
  }
}

TEST(OrderLoadRules, StatusTexts) {
  EXPECT_STREQ(load_order_status_text('1', false), "Forward Order");
  EXPECT_STREQ(load_order_status_text('3', false), "Cr Stop/Back Order");
  EXPECT_STREQ(load_order_status_text('5', false), "Awaiting Despatch");
  // For status '7' the flag chooses the text: the same code reads Credit Note with it and
  // Despatched without.
  EXPECT_STREQ(load_order_status_text('7', true), "Credit Note");
  EXPECT_STREQ(load_order_status_text('7', false), "Despatched");
  EXPECT_STREQ(load_order_status_text('X', false), "Unknown Status");
}

TEST(OrderLoadRules, CreditNotesLowerTheOrderBalance) {
  EXPECT_DOUBLE_EQ(load_order_balance(100, 40, "000101    "), 140);
  // The CN that starts the order number reverses the sign: 100 - 40 = 60, where the plain number
  // gives 100 + 40 = 140.
  EXPECT_DOUBLE_EQ(load_order_balance(100, 40, "CN000126  "), 60);
}

// Amounts of the base currency go into the order currency for pricing, and
// back into the base currency for a returned quantity's cost.
TEST(OrderLoadRules, CurrencyConversionBothWays) {
  order_load_state run;
  run.currency.value_decimals = 2;
  EXPECT_DOUBLE_EQ(load_in_order_currency(run, 10.0), 10.0);  // local currency: unchanged
  EXPECT_DOUBLE_EQ(load_in_base_currency(run, 10.0), 10.0);
  // With a currency code set, both functions convert at current_rate.
  std::snprintf(run.currency.currency_code, sizeof run.currency.currency_code, "USD");
  struct Case {
    const char* op;
    double rate, base, order;
  } cases[] = {{"/", 1.25, 10.0, 12.5}, {"*", 1.25, 10.0, 8.0}, {"/", 0, 10.0, 10.0}};
  // This rate is global to the process; without the restore after the loop, later tests would find
  // the last case's operator and rate.
  const exchange_rate_block saved = current_rate;
  for (const Case& c : cases) {
    std::snprintf(current_rate.currency_operator, sizeof current_rate.currency_operator, "%s", c.op);
    current_rate.rate = c.rate;
    // The operator describes the step from order currency to base, so this direction does the
    // opposite: "/" gives 10 * 1.25 = 12.50 and "*" gives 10 / 1.25 = 8.00. A zero rate leaves the
    // amount unchanged.
    EXPECT_DOUBLE_EQ(load_in_order_currency(run, c.base), c.order) << c.op << c.rate;
    EXPECT_DOUBLE_EQ(load_in_base_currency(run, c.order), c.base) << c.op << c.rate;
  }
  current_rate = saved;
}

// The numbers of a work-file line pass numchk or refuse the line with the
// load's error text, counted on the run.
TEST(OrderLoadRules, WorkFileNumbersAreCheckedBeforeALineIsWritten) {
  setapp("op", "order_load", 10);
  struct Case {
    const char* quantity;
    const char* price;
    const char* cost;
    const char* error;  // null: accepted
  } cases[] = {
      {"5", "9.00", "6.00", nullptr},
      {"5", "", "", nullptr},  // priced by the system, cost from the item
      {"0", "9.00", "", "Order No. 000101    , W/H 01, Product WIDGET               Qty          0 invalid."},
      {"5x", "9.00", "", "Order No. 000101    , W/H 01, Product WIDGET               Qty         5x invalid."},
      {"5", "9.00", "-1", "Order No. 000101    , W/H 01, Product WIDGET               Cost         -1 invalid."},
      {"5", "9.0.0", "", "Order No. 000101    , W/H 01, Product WIDGET              , Price      9.0.0 invalid."},
      {"5", "9.001", "", "Order No. 000101    , W/H 01, Product WIDGET              , Price      9.001 invalid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity + std::string(" ") + c.price + " " + c.cost);
    order_load_state run;
    // These decimals limit the places a figure may have: with 2, a price of 9.00 passes and 9.001
    // is refused.
    run.settings.qty_decimals = run.settings.value_decimals = 2;
    std::snprintf(run.order_no, sizeof run.order_no, "000101    ");
    run.spool = std::tmpfile();
    ASSERT_NE(run.spool, nullptr);
    char line[240];
    // Columns are fixed: quantity takes 10 characters from offset 76, price the next 10, and cost
    // the last 10 from offset 180. A changed width would shift the fields after it.
    std::snprintf(line, sizeof line, "%-10s%-8s%-8s%-8s%-20s%-2s%-20s%10s%10s%10s%10s%-40s%-1s%-3s%10s%-10s%10s",
                  "STD001", "CUST01", "", "", "", "01", "WIDGET", c.quantity, c.price, "", "", "", "", "", "", "",
                  c.cost);
    run.fields = work_line_read(line);
    load_line_numbers_rec numbers;
    const int accepted = load_line_numbers(run, load_padded("WIDGET", 20), numbers);
    // A stream just written to must be flushed or repositioned before it is read.
    std::fflush(run.spool);
    std::rewind(run.spool);
    char printed[512] = {};
    const std::size_t length = std::fread(printed, 1, sizeof printed - 1, run.spool);
    printed[length] = '\0';
    std::fclose(run.spool);
    if (!c.error) {
      EXPECT_EQ(accepted, 1);
      EXPECT_EQ(run.errors, 0);
      EXPECT_DOUBLE_EQ(numbers.quantity, 5);
      // An empty price or cost is accepted but marked as not given, which keeps it distinct from
      // an entered figure.
      EXPECT_EQ(numbers.price_given, *c.price != '\0');
      EXPECT_EQ(numbers.cost_given, *c.cost != '\0');
      continue;
    }
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(run.errors, 1);
    EXPECT_NE(std::string(printed).find(c.error), std::string::npos) << printed;
  }
}
