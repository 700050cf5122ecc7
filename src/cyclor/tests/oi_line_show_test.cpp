// The current line on the line-details form and the multiple-unit screen,
// read back from the screen, and the texts its display starts from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/lines/oi_line_texts.h"
#include "src/cyclor/tests/line_details_screen.h"
#include "src/stock/updates/free_qty_formula.h"
#include "src/stock/rows/stock_key.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// Order ORD1 with line 1: 4 of W1/ITEM1 at list 100, net 90, cost 7, with
// its stock row (12.5 in stock, 2 allocated, unit "EACH").
struct LineFixture {
  OrderContexts c;
  // The stock context starts as zeros, so a quantity that a test does not set takes no part in the
  // free stock.
  stock_context stock{};

  explicit LineFixture(unsigned mode = order_mode::load_orders) : c(mode) {
    // Quantities get two decimals and stock values three, so the number of decimals in a screen
    // field tells which format was used. qty_decimals is 3 on purpose apart from the formats.
    std::strcpy(c.currency.stock_qty_format, "%20.2f");
    std::strcpy(c.currency.stock_value_format, "%20.3f");
    std::strcpy(c.currency.qty_format, "%20.2f");
    std::strcpy(c.currency.qty2_format, "%20.2f");
    c.currency.qty_decimals = 3;
    opdet_rec& row = c.line.line;
    // The key fields are filled to their full width with blanks, the line number right-aligned,
    // which gives the key "ORD1         1" that the history row of a later test uses.
    std::memcpy(row.order_no, "ORD1      ", sizeof row.order_no);
    std::memcpy(row.lineno, "   1", sizeof row.lineno);
    set_row_text(row.line_type, "P");
    set_row_text(row.warehouse, "W1");
    set_row_text(row.product, "ITEM1");
    set_row_text(row.unit, "EACH");
    set_row_text(row.abs_discount, " ");
    set_row_text(row.qty_dec, " ");
    // The three quantities differ, so a field shows which one it took: 4 ordered, 3 allocated, 1
    // despatched. With cost 7 they give line costs of 28, 21 and 7.
    row.qty_ordered = row.unit_qty_ordered = 4;
    row.qty_allocated = row.unit_qty_allocated = 3;
    row.qty_despatched = row.unit_qty_despatched = 1;
    row.list_price = row.unit_list_price = 100;
    row.net_price = row.unit_net_price = 90;
    // 4 at the net price of 90.
    row.value = 360;
    row.cost = 7;
    row.conv_factor = 1;
    set_row_text(row.conv_operator, "*");
    stock.line_kind = line_kind::stock_line;
    set_stock_key(stock.key, "W1", "ITEM1");
    set_row_text(stock.row.unit, "EACH");
    stock.row.qty_in_stock = 12.5;
    stock.row.allocated_qty = 2;
  }
  void show() {
    // Prices come first and values with the stock message second, and the tests keep to this
    // order. Only the second call gets the stock context.
    oi_line_price_show(&c.order, &c.line);
    oi_line_value_show(&c.order, &c.line, &stock);
  }
};

std::string free_stock(double quantity, int decimals) {
  char amount[40];
  // The amount is right-aligned in 20 characters, and these leading blanks are part of the
  // message: 10.5 with two decimals has 15 of them before it.
  std::snprintf(amount, sizeof amount, "%20.*f", decimals, quantity);
  return std::string("Free stock ") + amount + " EACH";
}

}  // namespace

TEST(LineShow, TheLineAndItsFreeStockOnTheDetailsForm) {
  fixture::RunCompany company("", "line-show", {}, "<F1>\n");
  LineDetailsScreen screen(company.file("resources"));
  LineFixture f;
  f.c.order.back_orders = -1;
  f.show();
  EXPECT_EQ(screen.details("warehouse"), "W1");
  EXPECT_EQ(screen.details("product"), "ITEM1");
  EXPECT_EQ(screen.details("quantity"), "4.00");
  EXPECT_EQ(screen.details("all_quantity"), "3.00");  // sales order entry: the allocated quantity
  EXPECT_EQ(screen.details("line_cost"), "28.00");    // cost of the ordered quantity
  EXPECT_EQ(screen.details("list_price"), "100.000");
  EXPECT_EQ(screen.details("price"), "90.000");
  EXPECT_EQ(screen.details("value"), "360.00");
  EXPECT_EQ(screen.details("pricing_unit"), "");  // one unit only
  // 12.5 in stock less 2 allocated leaves 10.5, in the unit of the stock row.
  EXPECT_EQ(screen.details("stock_message"), free_stock(10.5, 2));
  EXPECT_EQ(screen.details("cost_msg"), "");  // amending costs is not allowed
}

namespace {

// A special price (list 100, net 90) on the form and in the line's discount.
// Feature answers are kept for the run, so each feature set is a test of its own.
void expect_special_price(const std::vector<std::string>& features, const char* shown, double discount) {
  fixture::RunCompany company("", "line-show-special", features, "<F1>\n");
  LineDetailsScreen screen(company.file("resources"));
  LineFixture f;
  // Showing the line also changes it: the fixture sets no discount, and with the feature the
  // percentage is written into the row. List 100 and net 90 give (100 - 90) / 100, which is 10%.
  f.show();
  EXPECT_EQ(screen.details("discount"), shown);
  EXPECT_DOUBLE_EQ(f.c.line.line.discount, discount);
}

}  // namespace

TEST(LineShow, ASpecialPriceShowsItsPercentageAndBecomesTheDiscount) { expect_special_price({"DA0450"}, "10%", 10); }

TEST(LineShow, WithoutThePercentageFeatureASpecialPriceKeepsItsAbbreviation) {
  // Without the feature the field shows "Spe" and the row's discount stays 0, so nothing derived
  // from the prices gets into the line.
  expect_special_price({}, "Spe", 0);
}

TEST(LineShow, HistoryCostAndCurrentCostFieldsByTheirSwitches) {
  // The opdeth row carries the key of the fixture's line, which makes it a line with history. The
  // setting and the features bring up the cost fields.
  fixture::RunCompany company(
      "system OPAMENDCST \"YES\"\ntable opdeth.m\nrow\nline_key \"ORD1         1\"\ndisplay_key \"ORD1         5\"\n",
      "line-show-switches", {"DA0514", "DA0432"}, "<F1>\n");
  LineDetailsScreen screen(company.file("resources"));
  LineFixture f;
  f.c.line.line.net_price = 100;  // no discount: the line with history shows its free quantity
  f.show();
  EXPECT_EQ(screen.details("discount"), "Free qty");
  EXPECT_EQ(screen.details("cost_msg"), "Cost");
  EXPECT_EQ(screen.details("cost"), "7.000");
  // The current cost stays empty here because the customer is not yet marked as internal.
  EXPECT_EQ(screen.details("current_cost"), "");
  // For an internal customer the cost replaces the prices.
  putfield("details", "price", "old", 0);
  std::strcpy(f.c.customer_ext.internal, "Y");
  f.show();
  EXPECT_EQ(screen.details("current_cost_prompt"), "Current cost");
  EXPECT_EQ(screen.details("current_cost"), "7.000");
  EXPECT_EQ(screen.details("price"), "old");
}

TEST(LineShow, DirectInvoiceEntryShowsTheDespatchedQuantityAndItsCost) {
  fixture::RunCompany company("", "line-show-invoice", {}, "<F1>\n");
  LineDetailsScreen screen(company.file("resources"));
  LineFixture f(order_mode::load_invoices);
  // With 0 here the ordered quantity counts as not kept apart, so its field stays blank and the
  // despatched quantity alone is shown.
  f.c.line.ordered_qty_kept = 0;
  f.show();
  EXPECT_EQ(screen.details("quantity"), "");  // the ordered quantity is not kept apart
  EXPECT_EQ(screen.details("despatch_quantity"), "1.00");
  EXPECT_EQ(screen.details("all_quantity"), "");
  // The cost follows the despatched quantity, 1 at 7, and not the 4 ordered as in sales order
  // entry.
  EXPECT_EQ(screen.details("line_cost"), "7.00");
  // Without a stock row the cost is that of the allocated quantity.
  f.stock.no_update = 1;
  f.show();
  EXPECT_EQ(screen.details("line_cost"), "21.00");
}

TEST(LineShow, StockMessagesAreBlankForBundlesCreditNotesAndLinesWithoutStock) {
  fixture::RunCompany company("", "line-show-blank", {}, "<F1>\n");
  LineDetailsScreen screen(company.file("resources"));
  const struct {
    const char* name;
    unsigned mode;
    const char* type;
    int kind;
  } cases[] = {
      {"bundle", order_mode::load_orders, "B", line_kind::stock_line},
      {"bundle, other marker", order_mode::load_orders, "b", line_kind::stock_line},
      {"credit note", order_mode::credit_note, "P", line_kind::stock_line},
      {"no stock line", order_mode::load_orders, "P", 0},
  };
  for (const auto& k : cases) {
    // The field starts with an old message, so the check proves that it is blanked and not just
    // left alone. A message left over from the line before would be taken for this one's stock.
    putfield("details", "stock_message", "old", 0);
    LineFixture f(k.mode);
    set_row_text(f.c.line.line.line_type, k.type);
    f.stock.line_kind = k.kind;
    // With 500 in stock there is plenty to report, so an empty message can come only from the kind
    // of line or the mode.
    f.stock.row.qty_in_stock = 500;
    f.show();
    EXPECT_EQ(screen.details("stock_message"), "") << k.name;
  }
}

TEST(LineShow, TheLinesOwnQuantityDecimalsServeItsStockMessageOnly) {
  fixture::RunCompany company("", "line-show-decimals", {}, "<F1>\n");
  LineDetailsScreen screen(company.file("resources"));
  LineFixture f;
  // The line's own decimals replace the company's two for this message, giving 10.500.
  set_row_text(f.c.line.line.qty_dec, "3");
  f.show();
  EXPECT_EQ(screen.details("stock_message"), free_stock(10.5, 3));
  // The shared format must come out unchanged, or the lines shown afterwards would take over the
  // three decimals. The second fixture, with a blank qty_dec, confirms it on the screen.
  EXPECT_STREQ(f.c.currency.stock_qty_format, "%20.2f");
  LineFixture next;
  next.show();
  EXPECT_EQ(screen.details("stock_message"), free_stock(10.5, 2));
}

TEST(LineShow, SeparateWorksOrderAllocationsAndTheCompanysOwnFreeFigure) {
  fixture::RunCompany company("system BMSPALLOCS \"YES\"\n", "line-show-formula", {"DA0283", "DA0546"}, "<F1>\n");
  LineDetailsScreen screen(company.file("resources"));
  LineFixture f;
  f.stock.row.worder_allocations = 1.5;
  f.stock.row.back_order_qty = 4;
  // The first text names the quantities and the second gives the sign of each by position: P is
  // added, A and B are taken off. In the figures below P is 12.5, A is 3.5 with the works order
  // allocations included, and B is 4.
  std::strcpy(f.c.order.fqty_calc[0], "PAB");
  std::strcpy(f.c.order.fqty_calc[1], "+--");
  f.show();
  EXPECT_EQ(screen.details("stock_message"), free_stock(9, 2));  // 12.5 - 2 - 1.5
  EXPECT_EQ(screen.details("stock_message_x"), free_stock(5, 2));  // 12.5 - (2 + 1.5) - 4
}

TEST(LineShow, TwoUnitsAndPricingUnitPricesShowTheirOwnTexts) {
  fixture::RunCompany company("", "line-show-units", {}, "<F1>\n");
  LineDetailsScreen screen(company.file("resources"));
  LineFixture f;
  f.c.order.unit_mode = 1;
  // The line is sold by the box of 12 and stocked by the piece, and the order shows prices per
  // pricing unit. Both switches of the order and the line's own mark are set.
  f.c.order.list_unit_price = 1;
  f.c.line.two_units = 1;
  opdet_rec& row = f.c.line.line;
  set_row_text(row.unit, "BOX");
  set_row_text(row.alt_unit, "BOX");
  set_row_text(row.conv_operator, "*");
  row.conv_factor = 12;
  // Only the quantity in the line's unit is changed. qty_ordered keeps the fixture's 4, which is
  // what the unit screen shows; a value worked out from 2 boxes of 12 would be 24.
  row.unit_qty_ordered = 2;
  row.unit_list_price = 1200;
  row.unit_net_price = 1080;
  // 1300 differs from the line's 1200 and 1080, so the form's list price can be seen to come from
  // the search and the transaction prices from the line.
  row.search_list_price = 1300;
  row.search_net_price = 1300;
  // The stock unit is read from a fixed place in the item text, and the size of 18 leaves room for
  // 17 characters.
  std::snprintf(f.c.line.item_text + item_unit_offset, 18, "EACH");
  f.show();
  EXPECT_EQ(screen.details("pricing_unit"), "BOX");
  EXPECT_EQ(screen.details("list_price"), "1300.000");  // the price list's, per pricing unit
  EXPECT_EQ(screen.details("tran_list_price"), "1200.000");
  EXPECT_EQ(screen.details("tran_price"), "1080.000");
  EXPECT_EQ(screen.units("unit"), "EACH");
  EXPECT_EQ(screen.units("factor"), "12");
  EXPECT_EQ(screen.units("operator"), "*");
  EXPECT_EQ(screen.units("quantity"), "4.00");  // in the stock unit
  EXPECT_EQ(screen.units("price"), "1080.000");
  EXPECT_EQ(screen.units("list_price"), "1200.000");
}

TEST(LineTexts, QuantityTextsOfAnExistingLine) {
  fixture::RunCompany company("", "line-qty-texts");
  // The second text is the allocated quantity for sales orders and the despatched one for
  // invoices. Only direct invoice entry sets the kept mark, to -1 or 0 by whether anything is
  // allocated; the other modes leave the 5 it was given.
  const struct {
    const char* name;
    unsigned mode;
    const char* summary_type;
    double allocated;
    const char* first;
    const char* second;
    int kept;
  } cases[] = {
      {"sales order: ordered and allocated", order_mode::load_orders, "P", 3, "4", "3", 5},
      {"invoice: ordered and despatched", order_mode::invoice, "P", 3, "4", "1.5", 5},
      {"direct invoice, allocated: ordered kept apart", order_mode::load_invoices, "P", 3, "4", "1.5", -1},
      {"direct invoice, nothing allocated", order_mode::load_invoices, "P", 0, "4", "1.5", 0},
      {"comment line", order_mode::load_orders, "C", 3, "", "", 5},
  };
  for (const auto& k : cases) {
    line_ctx line{};
    line.two_units = 1;
    line.line_dirty = 1;
    line.ordered_qty_kept = 5;
    std::snprintf(line.summary.line_type, sizeof line.summary.line_type, "%s", k.summary_type);
    // An old text stands in the first field, so the comment line's empty result shows that it is
    // cleared.
    std::snprintf(line_price_texts(line).qty[0], 30, "old");
    line.line.unit_qty_ordered = 4;
    line.line.unit_qty_allocated = 3;
    line.line.unit_qty_despatched = 1.5;
    // This field decides the kept mark. The allocated quantity in the line's unit stays 3 in each
    // case, even where the mark becomes 0.
    line.line.qty_allocated = k.allocated;
    oi_line_qty_texts(k.mode, &line);
    EXPECT_STREQ(line_price_texts(line).qty[0], k.first) << k.name;
    EXPECT_STREQ(line_price_texts(line).qty[1], k.second) << k.name;
    EXPECT_EQ(line.ordered_qty_kept, k.kept) << k.name;
    // Taking up an existing line resets its state: one unit, reading set to -1 and no change
    // pending, although the line came in with two units and dirty.
    EXPECT_EQ(line.two_units, 0);
    EXPECT_EQ(line.reading, -1);
    EXPECT_EQ(line.line_dirty, 0);
  }
}

TEST(LineTexts, PriceShowTakesTheDiscountAsTheSpecialFigureAndFillsTheMakeFlag) {
  fixture::RunCompany company("", "line-price-show");
  LineFixture f;
  // A negative discount is taken with its sign turned: -5 becomes a special figure of 5 and the
  // text 5.000%.
  f.c.line.line.discount = -5;
  set_row_text(f.c.line.line.dt_make_wo, " ");
  oi_line_price_show(&f.c.order, &f.c.line);
  EXPECT_DOUBLE_EQ(line_price_texts(f.c.line).special_pct, 5);
  EXPECT_STREQ(line_price_texts(f.c.line).list_group[0], "               5.000%");
  EXPECT_STREQ(f.c.line.line.dt_make_wo, "5");  // the header's status
  EXPECT_STREQ(line_price_texts(f.c.line).qty[0], "                4.00");
  f.c.line.line.discount = 0;
  set_row_text(f.c.line.line.dt_make_wo, "N");
  oi_line_price_show(&f.c.order, &f.c.line);
  // Turning the sign of 0 would give minus zero, which compares equal to 0 but prints as "-0.000";
  // the sign bit is therefore checked.
  EXPECT_FALSE(std::signbit(line_price_texts(f.c.line).special_pct));
  // A make flag that is already set is kept; the header's status fills only a blank one.
  EXPECT_STREQ(f.c.line.line.dt_make_wo, "N");
}

TEST(LineShow, MultipleUnitTextsTakeTheSummaryAmounts) {
  fixture::RunCompany company("", "line-mult-texts");
  LineFixture f;
  // The summary amounts differ from the row's 100 and 90, so the texts show where they were taken
  // from. Both are 20 characters wide with three decimals, the list price in entry 2 and the net
  // price in entry 1.
  f.c.line.summary.unit_list_price = 12.5;
  f.c.line.summary.unit_net_price = 11.25;
  oi_mult_unit_text_a(&f.c.order, &f.c.line);
  oi_mult_unit_text_b(&f.c.order, &f.c.line);
  EXPECT_STREQ(line_price_texts(f.c.line).mult_unit[2], "              12.500");
  EXPECT_STREQ(line_price_texts(f.c.line).mult_unit[1], "              11.250");
}
