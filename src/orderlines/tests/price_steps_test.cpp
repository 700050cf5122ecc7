// The price steps of line entry, run as the line-step machine finds them:
// the search of a new or changed line, the re-check of a despatched line,
// the price entry with its keys, the cost entry, the prices in the
// alternative currency, and the value step after them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/price_steps/cost_entry.h"
#include "src/orderlines/price_steps/price_entry_step.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/currency_tables.h"
#include "src/pricing/prices/price_tables.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderlines/value_step/value_surcharge.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/excise/excise.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/test_rows.h"
#include "tools/order_contexts.h"
#include "tools/pricing_fixture.h"
#include "tools/run_company.h"

namespace {

// Product P1 at 100.00 on price list A, in the pound; further currency
// rows may follow the pound's.
std::string price_company(const std::string& currencies = "") {
  return std::string(ledger_currency) + currencies + R"(
system LEGALPAPER "NONE"
system CEMINUNIT "0"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system OPPARTREL "NO"
table ophead.m
table opdet.m
)" + std::string(price_search_tables) + R"(row
list_code "A"
product "P1"
price 100.0
)";
}
const std::string price_tables = price_company();

struct PricedLine {
  OrderContexts c{order_mode::sales_order | order_mode::allocates};
  stock_context work{};
  opdet_rec& row = c.line.line;

  PricedLine() {
    set_row_text(c.header.price_list, "A  ");
    set_row_text(c.header.price_date, "15/03/25");
    currency_ctx& money = c.currency;
    money.stock_value_decimals = money.local_decimals = 2;
    std::strcpy(money.stock_value_format, "%20.2f");
    std::strcpy(money.qty_format, "%20.2f");
    std::strcpy(money.qty2_format, "%20.2f");
    std::strcpy(money.value_field, "N20.2");
    std::strcpy(money.stock_value_field, "N20.2");
    std::snprintf(money.base_currency, sizeof money.base_currency, "GBP");
    std::snprintf(money.sl_curr_type, sizeof money.sl_curr_type, "01");
    std::snprintf(money.sl_year, sizeof money.sl_year, "25");
    std::snprintf(money.sl_period, sizeof money.sl_period, "01");
    row = opdet_new();
    opdet_set_key(row, "ORD1", 1);
    set_row_text(row.line_type, "S");
    std::snprintf(row.product, sizeof row.product, "%-20.20s", "P1");
    set_row_text(row.unit, "EACH  ");
    set_row_text(row.abs_discount, " ");
    std::memset(row.disc_code, ' ', 8);
    row.qty_ordered = row.unit_qty_ordered = 3;
    std::snprintf(c.line.item_text + item_unit_offset, 7, "EACH  ");
    c.line.last_line = 0;
  }

  // An existing line of P1 at the price given, fetched as it stands.
  void existing(double price) {
    row.list_price = row.net_price = row.unit_list_price = row.unit_net_price = price;
    c.line.reading = -1;
    line_summary& fetched = c.line.summary;
    fetched.qty_ordered = row.qty_ordered;
    fetched.unit_qty_ordered = row.unit_qty_ordered;
    std::memcpy(fetched.unit, row.unit, sizeof fetched.unit);
    set_stock_key(fetched.stock_key, row.warehouse, row.product);
    set_row_text(fetched.line_type, "S");
  }

  int step(line_step_id id) { return line_step_handler(id)(&c.order, &c.line, &work); }
  price_text_block& texts() { return line_price_texts(c.line); }
};

}  // namespace

// A new line takes the price found; an existing one keeps its own unless its
// product changed, when it loses its discount and status as well.
TEST(PriceSteps, TheSearchPricesNewAndChangedLinesOnly) {
  const struct {
    const char* name;
    bool existing;
    const char* fetched_product;
    double list, net;
  } cases[] = {
      {"new line", false, "P1", 100, 100},
      {"existing, unchanged", true, "P1", 80, 72},
      {"existing, product changed", true, "P2", 100, 100},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(price_tables, "price_search_step");
    PricedLine l;
    if (t.existing) {
      l.existing(80);
      l.row.net_price = l.row.unit_net_price = 72;
      l.row.discount = l.row.unit_discount = -10;
      set_row_text(l.row.order_line_status, "B");
      set_stock_key(l.c.line.summary.stock_key, "", t.fetched_product);
    }
    ASSERT_EQ(l.step(line_step_id::price_search), 1);
    EXPECT_DOUBLE_EQ(l.row.list_price, t.list);
    EXPECT_DOUBLE_EQ(double{l.row.net_price}, t.net);
    EXPECT_DOUBLE_EQ(l.c.line.list_price_before, t.list);
    if (t.existing && std::strcmp(t.fetched_product, "P1") != 0) {
      EXPECT_EQ(double{l.row.discount}, 0);
      EXPECT_EQ(l.row.order_line_status[0], ' ');
    }
  }
}

// The discount matrix is searched for a new line before its quantity is
// known (second quantity 1e-9): a break from nothing applies; an existing
// line of no quantity is not searched in the matrix.
TEST(PriceSteps, ANewLineIsSearchedInTheMatrixBeforeItsQuantity) {
  const struct {
    const char* name;
    bool existing;
    double net;
  } cases[] = {{"new line", false, 50}, {"existing line, product changed", true, 100}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(price_tables, "price_search_matrix");
    discount_matrix_rec matrix{};
    std::snprintf(matrix.key, sizeof matrix.key, "%s", "G1  /        /A  ");
    matrix.type[0] = '1';
    matrix.threshold[0] = 0;
    matrix.value[0] = -50;
    pricing_fixture::write_row(company.file("op/opdscnt.m"), &matrix, sizeof matrix);
    PricedLine l;
    set_row_text(l.c.header.discount_code, "G1  ");
    set_row_text(l.c.header.customer, "CUST01");
    l.row.qty_ordered = l.row.unit_qty_ordered = 0;
    if (t.existing) {
      l.existing(80);
      set_stock_key(l.c.line.summary.stock_key, "", "P2");
    }
    ASSERT_EQ(l.step(line_step_id::price_search), 1);
    EXPECT_DOUBLE_EQ(double{l.row.net_price}, t.net);
  }
}

// F1 of the price entry puts back the amounts the price check kept, not
// those the values step kept afterwards.
TEST(PriceSteps, F1OfThePriceEntryRestoresThePriceCheckCopy) {
  fixture::RunCompany company(price_tables, "price_entry_f1", {}, "<F1>\n");
  ASSERT_GE(openform("details"), 0);
  PricedLine l;
  l.existing(100);
  line_entry_state().price_entry = 1;
  line_entry_state().price_entry_behind = 0;
  ASSERT_EQ(l.step(line_step_id::price_check), 1);
  EXPECT_DOUBLE_EQ(l.c.line.price_before, 100);
  l.row.unit_net_price = l.row.net_price = 90;
  ASSERT_EQ(l.step(line_step_id::show_values), 1);
  l.row.unit_net_price = l.row.net_price = 70;
  EXPECT_EQ(l.step(line_step_id::price_entry), -2);
  EXPECT_DOUBLE_EQ(double{l.row.net_price}, 100);
  EXPECT_DOUBLE_EQ(l.row.unit_net_price, 100);
}

// The typed list price and discount price the line; the list-price change
// is marked for the price audit. A refused discount asks again.
TEST(PriceSteps, TheEnteredListPriceAndDiscountPriceTheLine) {
  fixture::RunCompany company(price_tables, "price_entry_typed", {},
                              "<CLEAR>120\n<CLEAR>abc<F9>\n<ENTER>\n<ENTER>\n<CLEAR>10%<F9>\n");
  ASSERT_GE(openform("details"), 0);
  PricedLine l;
  ASSERT_EQ(l.step(line_step_id::price_search), 1);
  line_entry_state().price_entry = price_entry_allowed(l.c.order.mode);
  line_entry_state().price_entry_behind = 0;
  ASSERT_EQ(l.step(line_step_id::price_entry), 1);
  EXPECT_DOUBLE_EQ(l.row.list_price, 120);
  EXPECT_DOUBLE_EQ(double{l.row.net_price}, 108);
  EXPECT_DOUBLE_EQ(l.row.value, 324);
  EXPECT_EQ(l.c.line.list_price_changed, 1);
  EXPECT_NE(company.capture().find("Enter the discount as an amount"), std::string::npos) << company.capture();
}

// With the order mode's letter in "OPFIXPRICE" the prices are only shown and
// one key decides.
TEST(PriceSteps, FixedPricesAreShownAndOneKeyAccepts) {
  fixture::RunCompany company(price_tables + "system OPFIXPRICE \"OI\"\n", "price_entry_fixed", {}, "<F9>\n");
  ASSERT_GE(openform("details"), 0);
  PricedLine l;
  ASSERT_EQ(l.step(line_step_id::price_search), 1);
  line_entry_state().price_entry = price_entry_allowed(l.c.order.mode);
  ASSERT_EQ(line_entry_state().price_entry, 0);
  line_entry_state().price_entry_behind = 0;
  EXPECT_EQ(l.step(line_step_id::price_entry), 1);
  EXPECT_DOUBLE_EQ(double{l.row.net_price}, 100);
  EXPECT_DOUBLE_EQ(l.row.value, 300);
  EXPECT_EQ(l.c.line.list_price_changed, 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("--- wait 1: GETKEY"), std::string::npos) << capture;
  EXPECT_NE(capture.find("100.00"), std::string::npos) << capture;
}

// A despatched line whose ordered quantity changed is offered the price now
// on the list: F9 takes it, F1 keeps the line's.
TEST(PriceSteps, ADespatchedLineIsOfferedTheNewListPrice) {
  const struct {
    const char* key;
    double list;
  } cases[] = {{"<F9>\n", 100}, {"<F1>\n", 80}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.key);
    fixture::RunCompany company(price_tables, "price_recheck", {}, t.key);
    PricedLine l;
    slcust_rec customer{};
    set_row_text(customer.price_list, "A  ");
    l.c.order.customer = &customer;
    l.existing(80);
    l.row.qty_ordered = l.row.unit_qty_ordered = 5;
    l.row.qty_despatched = l.row.unit_qty_despatched = 3;
    set_row_text(l.row.order_line_status, "D");
    ASSERT_EQ(l.step(line_step_id::price_check), 1);
    EXPECT_DOUBLE_EQ(l.row.list_price, t.list);
    EXPECT_NE(company.capture().find("list price is now 100.00"), std::string::npos) << company.capture();
  }
}

// The cost is offered only outside LIFO and FIFO costing; a bad number is
// refused and the input asked again.
TEST(PriceSteps, CostEntryFollowsTheCostingMethod) {
  const struct {
    char method[2];
    const char* keys;
    int result;
    double cost;
  } cases[] = {{"L", "", 1, 4}, {"A", "<CLEAR>abc<F9>\n<ENTER>\n<CLEAR>12.5<F9>\n", 1, 12.5}, {"A", "<F1>\n", -2, 4}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.method);
    fixture::RunCompany company(price_tables + "system OPAMENDCST \"YES\"\n", "price_cost_entry", {}, t.keys);
    ASSERT_GE(openform("details"), 0);
    PricedLine l;
    char method[2];
    std::memcpy(method, t.method, sizeof method);
    l.c.order.cost_method = method;
    l.row.cost = l.row.unit_cost = 4;
    EXPECT_EQ(line_cost_entry(&l.c.line, &l.c.order), t.result);
    EXPECT_DOUBLE_EQ(l.row.cost, t.cost);
    if (t.keys[0] == '<' && t.result == 1) {
      EXPECT_NE(company.capture().find("The cost is not a valid amount"), std::string::npos) << company.capture();
    }
    // The cost is asked as one of the line steps.
    if (t.keys[0]) {
      EXPECT_NE(company.capture().find("GETFIELD opdet:"), std::string::npos) << company.capture();
    }
  }
}

// The cost is entered in the line's own unit: a box of twelve at 2.00 a
// stock unit is offered at 24.00, and accepted as it stands it keeps both
// costs; 36.00 typed is 3.00 a stock unit.
TEST(PriceSteps, TheCostIsEnteredInTheLinesUnit) {
  const struct {
    const char* keys;
    double cost, unit_cost;
  } cases[] = {{"<F9>\n", 2, 24}, {"<CLEAR>36<F9>\n", 3, 36}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.keys);
    fixture::RunCompany company(price_tables + "system OPAMENDCST \"YES\"\n", "price_cost_unit", {}, t.keys);
    ASSERT_GE(openform("details"), 0);
    PricedLine l;
    char method[2] = "A";
    l.c.order.cost_method = method;
    std::strcpy(l.c.currency.value_format, "%20.2f");
    set_row_text(l.row.unit, "BOX   ");
    l.row.conv_factor = 12;
    set_row_text(l.row.conv_operator, "*");
    l.row.cost = 2;
    l.row.unit_cost = 24;
    EXPECT_EQ(line_cost_entry(&l.c.line, &l.c.order), 1);
    EXPECT_DOUBLE_EQ(l.row.cost, t.cost);
    EXPECT_DOUBLE_EQ(l.row.unit_cost, t.unit_cost);
    EXPECT_NE(company.capture().find("24.00"), std::string::npos) << company.capture();
  }
}

// F14 shows the line's prices in the alternative currency, then the entry
// asks again; the conversion in force is put back.
TEST(PriceSteps, F14ShowsThePricesInTheAlternativeCurrency) {
  fixture::RunCompany company(price_company(R"(row
  0 "     EUR  "
  11 "Euro"
  79 2
row
  0 "EUR25GBP01"
  43 "*"
  77 "Y"
  79 2
)") + "system SLALTCURR \"EUR\"\n",
                              "price_alt_currency", {"DA0659"}, "<F14>\n<F14>\n<F9>\n");
  ASSERT_GE(openform("details"), 0);
  cerate_rec rate{};
  std::snprintf(rate.key, sizeof rate.key, "%-3.3s%02d%-3.3s%-2.2s%-8.8s%-2.2s", "EUR", 25, "GBP", "01", "", "");
  rate.rate = 0.5;
  pricing_fixture::write_row(company.file("ce/cerate.m"), &rate, sizeof rate);
  PricedLine l;
  ASSERT_EQ(l.step(line_step_id::price_search), 1);
  line_entry_state().price_entry = 1;
  line_entry_state().price_entry_behind = 0;
  const currency_conversion before = current_conversion;
  EXPECT_EQ(l.step(line_step_id::price_entry), 1);
  EXPECT_EQ(std::memcmp(&current_conversion, &before, sizeof before), 0);
  const std::string capture = company.capture();
  const std::size_t window = capture.find("--- wait 2");
  ASSERT_NE(window, std::string::npos) << capture;
  const std::string shown = capture.substr(window, capture.find("--- wait 3") - window);
  EXPECT_NE(shown.find("Alternative currency  EUR"), std::string::npos) << shown;
  EXPECT_NE(shown.find("50.00"), std::string::npos) << shown;
  EXPECT_EQ(trimmed_left(l.texts().list_group[2]), "100.00");
}

namespace {

// P1 priced at 100 on a new line of 3, then given 10 off by the price
// entry: the price text reads 90.00 as the value step opens.
struct DiscountedLine : PricedLine {
  explicit DiscountedLine(int price_entry = 1) {
    row.conv_factor = row.alt_conv_factor = 1;
    set_row_text(row.conv_operator, "*");
    set_row_text(row.alt_conv_operator, "*");
    EXPECT_EQ(step(line_step_id::price_search), 1);
    EXPECT_EQ(step(line_step_id::price_check), 1);
    std::snprintf(texts().list_group[0], sizeof texts().list_group[0], "10%%");
    EXPECT_EQ(line_price_search(&c.order, &c.line, &work, 0), 1);
    EXPECT_EQ(step(line_step_id::show_values), 1);
    line_entry_state().price_entry = price_entry;
    line_entry_state().value_entry_behind = 0;
  }
};

}  // namespace

// The price shown left as it is keeps the discount; another price replaces
// it. F7 asks for the ledger codes screen always, F9 only for an invalid
// sales account (always with projects installed under DA0588).
TEST(ValueEntry, ATypedPriceReplacesTheDiscountAndTheKeyChoosesTheCodesScreen) {
  const struct {
    const char* name;
    const char* keys;
    const char* projects;
    double net, discount, value;
    int changed, line_coded;
  } cases[] = {
      {"same price, F9", "<F9>\n", "NO", 90, -10, 270, 1, -1},
      {"other price, F9", "<CLEAR>80<F9>\n", "NO", 80, 0, 240, 1, -1},
      {"other price, F7", "<CLEAR>80<F7>\n", "NO", 80, 0, 240, 1, 0},
      {"same price, F9, projects", "<F9>\n", "YES", 90, -10, 270, 1, 0},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(price_tables + "system PR_INSTAL \"" + t.projects + "\"\n", "value_entry_price",
                                {"DA0588"}, t.keys);
    ASSERT_GE(openform("details"), 0);
    DiscountedLine l;
    l.c.currency.nl_access = -1;
    ASSERT_EQ(double{l.row.net_price}, 90);
    EXPECT_EQ(l.step(line_step_id::value_entry), 1);
    EXPECT_DOUBLE_EQ(double{l.row.net_price}, t.net);
    EXPECT_DOUBLE_EQ(l.row.unit_net_price, t.net);
    EXPECT_DOUBLE_EQ(l.row.search_net_price, t.net);
    EXPECT_DOUBLE_EQ(double{l.row.unit_discount}, t.discount);
    EXPECT_DOUBLE_EQ(double{l.row.search_discount}, t.discount);
    EXPECT_DOUBLE_EQ(l.row.value, t.value);
    EXPECT_DOUBLE_EQ(l.row.list_price, 100);
    EXPECT_EQ(l.c.line.price_changed, t.changed);  // priced at 100 by the check
    EXPECT_EQ(l.c.currency.line_coded, t.line_coded);
  }
}

// The legend names F7 only where the codes screen is not shown anyway.
TEST(ValueEntry, TheLegendOffersTheCodesKeyBySettings) {
  const struct {
    const char* name;
    int nl_access;
    const char* projects;
    bool f7;
  } cases[] = {{"codes access", -1, "NO", true}, {"no access", 0, "NO", false}, {"projects", -1, "YES", false}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(price_tables + "system PR_INSTAL \"" + t.projects + "\"\n", "value_entry_legend",
                                {"DA0588"}, "<F9>\n");
    ASSERT_GE(openform("details"), 0);
    DiscountedLine l;
    l.c.currency.nl_access = t.nl_access;
    EXPECT_EQ(l.step(line_step_id::value_entry), 1);
    EXPECT_EQ(company.capture().find("F7 Codes") != std::string::npos, t.f7) << company.capture();
  }
}

// F1 puts back the amounts the values step kept, typed price and all.
TEST(ValueEntry, F1RestoresTheValuesStepCopy) {
  fixture::RunCompany company(price_tables, "value_entry_f1", {}, "<CLEAR>70<F1>\n");
  ASSERT_GE(openform("details"), 0);
  DiscountedLine l;
  l.row.net_price = l.row.unit_net_price = 55;
  EXPECT_EQ(l.step(line_step_id::value_entry), -2);
  EXPECT_DOUBLE_EQ(double{l.row.net_price}, 90);
  EXPECT_DOUBLE_EQ(l.row.unit_net_price, 90);
}

// Under DA0611 a higher price on a credit note naming its invoice is refused: the step
// is asked again and the line keeps its price; a lower one is taken.
TEST(ValueEntry, ACreditNoteNamingItsInvoiceRefusesAHigherPrice) {
  const struct {
    const char* keys;
    int result;
    double net;
    bool refused;
  } cases[] = {{"<CLEAR>95<F9>\n<ENTER>\n", 0, 90, true}, {"<CLEAR>85<F9>\n", 1, 85, false}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.keys);
    fixture::RunCompany company(price_tables + "system PR_INSTAL \"NO\"\n", "value_entry_refused", {"DA0611"},
                                t.keys);
    ASSERT_GE(openform("details"), 0);
    DiscountedLine l;
    l.c.order.mode = order_mode::credit_note | order_mode::credits_invoice;
    EXPECT_EQ(l.step(line_step_id::value_entry), t.result);
    EXPECT_DOUBLE_EQ(double{l.row.net_price}, t.net);
    EXPECT_EQ(company.capture().find("The price cannot be more than the invoice's") != std::string::npos, t.refused)
        << company.capture();
  }
}

// With the price fixed by "OPFIXPRICE" only a key is read and the price stays.
TEST(ValueEntry, AFixedPriceIsOnlyShown) {
  fixture::RunCompany company(price_tables + "system OPFIXPRICE \"OI\"\n", "value_entry_fixed", {}, "<F9>\n");
  ASSERT_GE(openform("details"), 0);
  PricedLine probe;
  DiscountedLine l(price_entry_allowed(probe.c.order.mode));
  ASSERT_EQ(line_entry_state().price_entry, 0);
  EXPECT_EQ(l.step(line_step_id::value_entry), 1);
  EXPECT_DOUBLE_EQ(double{l.row.net_price}, 90);
  EXPECT_NE(company.capture().find("--- wait 1: GETKEY"), std::string::npos) << company.capture();
}

// In legal paper F3 of the value step opens the line's tax comments: what
// is accepted there becomes the line's, and the value step goes on.
TEST(ValueEntry, F3EntersTheTaxCommentsOfALegalPaperLine) {
  std::string tables = price_tables + "table opcomm.m\n";
  const std::string no_legal_paper = "system LEGALPAPER \"NONE\"";
  tables.replace(tables.find(no_legal_paper), no_legal_paper.size(), "system LEGALPAPER \"INVOICE\"");
  fixture::RunCompany company(tables, "value_entry_tax_comments", {},
                              "<F3>\n<DOWN><DOWN><CLEAR>Customer<F9>\n<F9>\n");
  ASSERT_GE(openform("details"), 0);
  DiscountedLine l;
  opheadl_rec header_lp{};
  l.c.order.header_lp = &header_lp;
  opdetl_rec& lp = l.c.line.line_lp.row;
  for (char* code : {lp.ipi_object, lp.ipi_tax_type, lp.icms_object, lp.icms_tax_type}) std::snprintf(code, 2, "1");
  EXPECT_EQ(l.step(line_step_id::value_entry), 1);
  EXPECT_STREQ(lp.ipi_object, "2");
  EXPECT_STREQ(lp.icms_object, "1");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("F3 Tax comments"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Tax comments of the line"), std::string::npos) << capture;
}

// With surcharges (DA0690) the value step takes a surcharge beside the
// price: through the surcharge row of the line's excise code (a percentage
// of the price, or an amount for a row of kind "y"); without an excise code
// a surcharge is refused, and so is one whose surcharge row cannot be read
// (not taken for a percentage).
TEST(ValueEntry, ASurchargeNeedsAnExciseCodeAndGivesTheAssessableValue) {
  const struct {
    const char* name;
    const char* excise_code;
    const char* kind;
    int result;
    double surcharge, assessable;
    bool unreadable = false;
  } cases[] = {
      {"a percentage of the price", "E1", "n", 1, 9, 99},
      {"an amount", "E1", "y", 1, 10, 100},
      {"no excise code", "", "n", 0, 0, 0},
      {"an unreadable surcharge row", "E1", "y", 0, 0, 0, true},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(price_tables + "table ceexcod.m\ntable cesurch.m\n", "value_entry_surcharge",
                                {"DA0690"}, "<DOWN><CLEAR>10<F9>\n<ENTER>\n");
    ceexcod_rec code{};
    std::snprintf(code.excise_code, sizeof code.excise_code, "E1 ");
    ceexcod_xstruct surcharge{};
    std::snprintf(surcharge.percent_kind, sizeof surcharge.percent_kind, "%s", t.kind);
    FXSelect(ceexcod_file, cesurch_file);
    ASSERT_EQ(FileWritex(ceexcod_file, 2, -1, &code, &surcharge, 0, sizeof code, sizeof surcharge), 1);
    if (t.unreadable) {
      FileCloseAll();
      ASSERT_EQ(fixture::damage_rows(company.file("ce/cesurch.m")), 1);
    }
    ASSERT_GE(openform("details"), 0);
    DiscountedLine l;
    std::snprintf(l.c.line.line_ext.excise_code, sizeof l.c.line.line_ext.excise_code, "%s", t.excise_code);
    EXPECT_EQ(l.step(line_step_id::value_entry), t.result) << company.capture();
    EXPECT_DOUBLE_EQ(l.c.line.line_ext.surcharge, t.surcharge);
    EXPECT_DOUBLE_EQ(l.c.line.surcharge_unit, t.surcharge);
    EXPECT_DOUBLE_EQ(l.c.line.assessable_unit, t.assessable);
    if (t.result == 0) {
      EXPECT_NE(company.capture().find(t.unreadable ? "Unexpected status -9" : "needs an excise code"), std::string::npos)
          << company.capture();
    }
  }
}

// The details' check of a line's excise code shows its surcharge: the
// line's own percentage, or for a line without one its code's.
TEST(ValueEntry, TheSurchargeShownIsTheLinesOrItsExciseCodes) {
  for (const double own : {0.0, 7.0}) {
    SCOPED_TRACE(own);
    fixture::RunCompany company(price_tables + "table ceexcod.m\ntable cesurch.m\n", "surcharge_shown", {"DA0690"});
    ceexcod_rec code{};
    std::snprintf(code.excise_code, sizeof code.excise_code, "E1 ");
    ceexcod_xstruct surcharge{};
    surcharge.surcharge = 12.5;
    FXSelect(ceexcod_file, cesurch_file);
    ASSERT_EQ(FileWritex(ceexcod_file, 2, -1, &code, &surcharge, 0, sizeof code, sizeof surcharge), 1);
    ASSERT_GE(openform("details"), 0);
    line_ctx line{};
    std::snprintf(line.line_ext.excise_code, sizeof line.line_ext.excise_code, "E1");
    line.line_ext.surcharge_perc = own;
    line_surcharge_show(&line, "details");
    EXPECT_DOUBLE_EQ(line.line_ext.surcharge_perc, own ? own : 12.5);
  }
}

// With DA0476 a credited product line names the installed component it
// returns before the value is accepted: leaving that entry with F1 asks for
// the value again (0); F9 with nothing named accepts. A service line, or a
// product line of a sales order, is not asked.
TEST(ValueEntry, ACreditedProductLineNamesItsReturnedComponent) {
  const struct {
    const char* name;
    unsigned mode;
    char type;
    const char* keys;
    int first, second;
    bool asked;
  } cases[] = {
      {"credited product line", order_mode::credit_note, 'P', "<F9>\n<F1>\n<F9>\n<F9>\n", 0, 1, true},
      {"credited service line", order_mode::credit_note, 'S', "<F9>\n<F9>\n", 1, 1, false},
      {"product line of a sales order", order_mode::sales_order, 'P', "<F9>\n<F9>\n", 1, 1, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(price_tables + "system PR_INSTAL \"NO\"\n", "value_entry_component", {"DA0476"},
                                t.keys);
    ASSERT_GE(openform("details"), 0);
    DiscountedLine l;
    l.c.order.mode = t.mode;
    l.row.line_type[0] = t.type;
    EXPECT_EQ(l.step(line_step_id::value_entry), t.first) << company.capture();
    EXPECT_EQ(l.step(line_step_id::value_entry), t.second) << company.capture();
    // Each value entry ends at its own key; the component entry adds one wait.
    EXPECT_EQ(company.capture().find("--- wait 3:") != std::string::npos, t.asked) << company.capture();
  }
}
