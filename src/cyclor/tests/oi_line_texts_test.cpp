// Quantity texts of the line being entered by entry mode, and the blanking
// of text groups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/cyclor/oi/lines/oi_line_texts.h"
#include "tools/run_company.h"

// Runs the text routines of an order line on rows built in memory and compares the text buffers
// they fill. The quantity and price routines read a currency_ctx for the formats and an opdet_rec
// for the amounts, and write into a price_text_block. The clearing and defaults routines work on a
// whole line_ctx, whose block line_price_texts returns by reference, so a text seeded through it
// is the one they blank. Numbers are formatted 20 wide, hence the trimming before most
// comparisons.
TEST(LineQuantityTexts, ByEntryModeBackOrdersAndKeptQuantities) {
  const struct {
    const char* name;
    unsigned mode;
    int back_orders, kept, two_units;
    const char *first, *second;
  } cases[] = {
      {"order with back orders", 0x0012, -1, 0, 0, "10.00", "6.00"},
      {"order without back orders", 0x0012, 0, 0, 0, "10.00", ""},
      {"standard order", 0x0022, -1, 0, 0, "10.00", ""},
      {"invoice, ordered quantity kept", 0x0005, 0, -1, 0, "10.00", "4.00"},
      {"invoice of its own", 0x0005, 0, 0, 0, "", "4.00"},
      {"order in the unit of sale", 0x0012, -1, 0, 1, "5.0", "3.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    currency_ctx currency{};
    std::strcpy(currency.qty_format, "%20.2f");
    // With two units the formats differ in decimals, so the result shows which one was used: 5.0
    // comes from qty2_format, 10.00 from qty_format.
    std::strcpy(currency.qty2_format, c.two_units ? "%20.1f" : "%20.2f");
    opdet_rec line = opdet_new();
    // All six quantities differ, so a text identifies its field: "6.00" can only be the allocated
    // quantity and "4.00" the despatched one, while "3.0" is the allocated quantity in the unit of
    // sale.
    line.qty_ordered = 10;
    line.qty_allocated = 6;
    line.qty_despatched = 4;
    line.unit_qty_ordered = 5;
    line.unit_qty_allocated = 3;
    line.unit_qty_despatched = 2;
    price_text_block texts{};
    // A case that expects "" for the second text passes only if the routine blanks the slot;
    // leaving it untouched would show "stale".
    std::strcpy(texts.qty[1], "stale");
    oi_quantity_texts(c.two_units, c.mode, c.back_orders, c.kept, &currency, &line, &texts);
    EXPECT_EQ(trimmed_left(texts.qty[0]), c.first);
    EXPECT_EQ(trimmed_left(texts.qty[1]), c.second);
    // The stock texts are filled only when the units differ: the ordered 10 then stands here while
    // qty[0] shows the 5 of the unit of sale.
    EXPECT_EQ(trimmed_left(texts.stock_qty[0]), c.two_units ? "10.00" : "");
  }
}

TEST(LineQuantityTexts, ClearingBlanksOnlyItsGroup) {
  line_ctx line{};
  price_text_block& texts = line_price_texts(line);
  std::strcpy(texts.qty[0], "1");
  std::strcpy(texts.weight, "2");
  std::strcpy(texts.stock_qty[1], "3");
  std::strcpy(texts.value, "4");
  // The array is filled without a terminator so that single positions can be checked: the price
  // clearing must reach index 0 and stop before index 30, which belongs to the unit clearing.
  std::memset(line.bo_pick_qty, 'x', sizeof line.bo_pick_qty);
  oi_clear_price_texts(&line);
  EXPECT_STREQ(texts.qty[0], "");
  EXPECT_STREQ(texts.weight, "");
  EXPECT_STREQ(texts.stock_qty[1], "3");
  EXPECT_STREQ(texts.value, "4");
  EXPECT_EQ(line.bo_pick_qty[0], '\0');
  EXPECT_EQ(line.bo_pick_qty[30], 'x');
  // Runs second on purpose: stock_qty[1] and index 30 had to be seen surviving the first call
  // before this one blanks them.
  oi_clear_unit_texts(&line);
  EXPECT_STREQ(texts.stock_qty[1], "");
  EXPECT_EQ(line.bo_pick_qty[30], '\0');
  EXPECT_STREQ(texts.value, "4");
}

TEST(NewLineDefaults, MakeFlagByEntryModeAndTextsBlanked) {
  const struct {
    const char* name;
    unsigned mode;
    const char* make;
  } cases[] = {{"order entry takes the header's flag", 0x0012, "y"}, {"invoice entry never makes", 0x0005, "N"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ophead_rec header = ophead_new();
    // The lower-case letter tells a copied flag from a constant: order entry must pass on exactly
    // "y", whereas invoice entry puts "N" in spite of it.
    set_row_text(header.hwo_make, "y");
    ophead_xstruct header_ext{};
    std::strcpy(header_ext.order_type, "EXPORT");
    order_ctx order{};
    order.header = &header;
    order.header_ext = &header_ext;
    order.mode = c.mode;
    line_ctx line{};
    price_text_block& texts = line_price_texts(line);
    std::strcpy(texts.value, "12.00");
    std::strcpy(texts.cost, "3.00");
    std::strcpy(texts.qty[0], "1");
    std::strcpy(texts.stock_qty[0], "1");
    // Seeded to survive: the defaults blank the value, cost and quantity texts but leave the list
    // group as it was.
    std::strcpy(texts.list_group[1], "9.99");
    oi_new_line_defaults(&order, &line);
    EXPECT_STREQ(line.line.dt_make_wo, c.make);
    EXPECT_STREQ(texts.value, "");
    EXPECT_STREQ(texts.cost, "");
    EXPECT_STREQ(texts.qty[0], "");
    EXPECT_STREQ(texts.stock_qty[0], "");
    EXPECT_STREQ(texts.list_group[1], "9.99");
    EXPECT_STREQ(line.line_ext.order_type, "");  // order types are not in use
  }
}

// The cases fix which text wins. A special percentage of 10 gives "10.00%" although net and list
// differ too; a net price of 0 gives "Free"; equal prices give nothing. A net of 10 against a list
// of 12 reads "Spec", unless the absolute flag is set, when the difference 12 - 10 is shown as
// "2.00".
TEST(LinePriceTexts, DiscountTextByPrices) {
  const struct {
    const char* name;
    double special, list, net;
    const char* abs_flag;
    const char* discount;
  } cases[] = {
      {"special percentage", 10, 12, 10.8, "", "10.00%"},
      {"free of charge", 0, 12, 0, "", "Free"},
      {"no discount", 0, 12, 12, "", ""},
      {"special price", 0, 12, 10, "", "Spec"},
      {"absolute discount", 0, 12, 10, "Y", "2.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company("", "price_texts");
    currency_ctx currency{};
    std::strcpy(currency.stock_value_format, "%20.2f");
    std::strcpy(currency.value_format, "%20.2f");
    opdet_rec line = opdet_new();
    line.list_price = c.list;
    line.net_price = c.net;
    line.value = 30;
    set_row_text(line.abs_discount, c.abs_flag);
    price_text_block texts{};
    texts.special_pct = c.special;
    oi_price_texts(0, 0, &currency, &line, &texts);
    EXPECT_EQ(trimmed_left(texts.list_group[0]), c.discount);
    // atof skips the leading blanks of the padded text, so these two checks compare the amounts
    // and not their layout.
    EXPECT_DOUBLE_EQ(std::atof(texts.list_group[1]), c.net);
    EXPECT_DOUBLE_EQ(std::atof(texts.list_group[2]), c.list);
    EXPECT_EQ(trimmed_left(texts.value), "30.00");
  }
}

// The line carries three price pairs, for search, unit and line, with no value in common, so each
// text tells which pair it came from. Two calls on the same block then show that the first two
// arguments change the choice for list_group.
TEST(LinePriceTexts, SearchPricesFirstWithListUnitPricesAndComponentsShowNoValue) {
  fixture::RunCompany company("", "price_texts_groups");
  currency_ctx currency{};
  std::strcpy(currency.stock_value_format, "%20.3f");
  std::strcpy(currency.value_format, "%20.2f");
  opdet_rec line = opdet_new();
  line.search_list_price = 20;
  line.search_net_price = 18;
  line.unit_list_price = 10;
  line.unit_net_price = 9;
  line.list_price = 5;
  line.net_price = 4.5;
  line.value = 45;
  // This link marks the line as a bundle component, which is why its value of 45 must come out as
  // an empty text.
  set_row_text(line.bundle_link, "B   1");
  price_text_block texts{};
  oi_price_texts(1, 1, &currency, &line, &texts);
  EXPECT_EQ(trimmed_left(texts.list_group[1]), "18.000");
  EXPECT_EQ(trimmed_left(texts.unit_group[1]), "9.000");
  EXPECT_EQ(trimmed_left(texts.mult_unit[2]), "10.000");
  EXPECT_STREQ(texts.value, "");
  currency.currency_cost_decimals = 1;
  oi_price_texts(0, 0, &currency, &line, &texts);
  // The earlier 18.000 had the three decimals of stock_value_format. With currency_cost_decimals
  // set and both arguments 0, the line's own net price of 4.5 appears with the two decimals of
  // value_format.
  EXPECT_EQ(trimmed_left(texts.list_group[1]), "4.50");
}
