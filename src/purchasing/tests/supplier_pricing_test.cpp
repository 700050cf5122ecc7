// Pricing a new purchase line from its supplier: the document's currency
// and rate, the supplier's price and texts, the stock cost by type and the
// prices per purchase unit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/purchasing/pricing/supplier_pricing.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "src/stock/rows/stock_key.h"
#include "tools/run_company.h"

namespace {

// The purchase currencies and supplier SUPP1's record for item 01 P1.
std::string supplier_pricing_company_text(const char* copy_si) {
  // The argument is spliced between the quotes of POCOPYSI, so companies built here differ only in
  // whether the supplier's texts are copied.
  return std::string(purchase_currencies) + R"(
system POFILESDD "po/"
system POCOPYSI ")" + copy_si + R"("
table posinf.m
row
  supplier_item "SUPP1   01P1"
  description "Supplier's box"
  second_text "Second text"
  price 12.5
  unit "BOX"
)";
}

// Three different costs, so that a result of 7, 8 or 9 tells which one was used.
stock_rec supplier_pricing_stock_item() {
  stock_rec stock{};
  set_stock_key(stock, "01", "P1");
  stock.average_cost = 7;
  stock.current_cost = 8;
  stock.expected_cost = 9;
  return stock;
}

TEST(SupplierPricing, DocumentCurrencyAndRateFromTheSupplier) {
  fixture::RunCompany company(supplier_pricing_company_text("YES"), "po_supplier_rate");
  // The rate comes back in its dividing form. EUR is held with "/" and stays 1.25, while USD is
  // held with "*" and is inverted: 1 / 1.25 = 0.8. A blank currency or one with no rate gives rate
  // 1 and found 0, and JPY is still passed on as the document's currency.
  const struct {
    const char* currency;
    const char* document_currency;
    double rate;
    int found;
  } cases[] = {{"EUR", "EUR", 1.25, -1}, {"USD", "USD", 0.8, -1}, {"", "   ", 1, 0}, {"JPY", "JPY", 1, 0}};
  for (const auto& c : cases) {
    plsupp_rec supplier{};
    std::snprintf(supplier.currency, sizeof supplier.currency, "%s", c.currency);
    exchange_rate_block rate_record{};
    // Three characters with no room for a terminator, hence the comparison by length below.
    char currency[3];
    double rate = 0;
    // Neither this 7 nor the zero rate above is an expected result, so both must have been written
    // by the call.
    int found = 7;
    supplier_currency_rate(&rate_record, currency, &rate, &supplier, &found, nullptr);
    EXPECT_EQ(std::string(currency, 3), c.document_currency) << c.currency;
    EXPECT_DOUBLE_EQ(rate, c.rate) << c.currency;
    EXPECT_EQ(found, c.found) << c.currency;
  }
}

TEST(SupplierPricing, CostOfTheStockItemByType) {
  stock_rec stock = supplier_pricing_stock_item();
  const struct {
    char stock_type, purchase_type;
    double cost;
  } cases[] = {{'S', 'C', 8}, {'S', 'L', 8}, {'C', 'S', 7}, {'S', 'E', 9}, {'S', 'X', 9}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(stock_cost_by_type(&stock, c.stock_type, c.purchase_type), c.cost);
  // With no expected cost, purchase type E falls back to the current cost of 8, but X gives 0.
  stock.expected_cost = 0;
  EXPECT_DOUBLE_EQ(stock_cost_by_type(&stock, 'C', 'E'), 8);
  EXPECT_DOUBLE_EQ(stock_cost_by_type(&stock, 'C', 'X'), 0);
}

// The texts are held as strings because the buffers they come from end with price().
struct Priced {
  int on_file;
  double base, currency;
  std::string unit, description, second_text;
};

// Prices the item with buffers of 6 and 21 characters plus a terminator. Although only_when_blank
// is set, the unit "EACH" is still replaced by the supplier's, while the two texts start blank and
// so can be filled.
Priced price(const char* supplier, const stock_rec& stock, int found, double rate, const char* op, int multi_unit = 0) {
  Priced priced{};
  char unit[7] = "EACH  ", description[22] = "", second_text[22] = "";
  supplier_price_texts texts;
  texts.only_when_blank = 1;
  texts.unit = unit;
  texts.description = description;
  texts.second_text = second_text;
  priced.on_file = supplier_product_price(rate, op, &stock, supplier, &priced.base, &priced.currency, 0, 2, found,
                                          multi_unit, 'S', 'S', nullptr, texts);
  priced.unit = std::string(unit, 6);
  priced.description = description;
  priced.second_text = second_text;
  return priced;
}

TEST(SupplierPricing, TheSuppliersPriceAndTexts) {
  fixture::RunCompany company(supplier_pricing_company_text("YES"), "po_supplier_price");
  stock_rec stock = supplier_pricing_stock_item();
  Priced local = price("SUPP1   ", stock, 0, 1, "*");
  // On file is answered as -1, not 1, and a missing record as 0.
  EXPECT_EQ(local.on_file, -1);
  EXPECT_DOUBLE_EQ(local.base, 12.5);
  EXPECT_DOUBLE_EQ(local.currency, 12.5);
  EXPECT_EQ(local.unit, "BOX   ");
  EXPECT_EQ(local.description, "Supplier's box       ");
  EXPECT_EQ(local.second_text, "Second text          ");
  Priced euro = price("SUPP1   ", stock, -1, 1.25, "/");
  // The record's 12.5 is already in the supplier's currency, so it is the base price that is
  // worked out: 12.5 / 1.25 = 10.
  EXPECT_DOUBLE_EQ(euro.base, 10);
  EXPECT_DOUBLE_EQ(euro.currency, 12.5);
  // Bought in the stock row's purchase unit of 12.
  std::snprintf(stock.purchase_unit, sizeof stock.purchase_unit, "BOX");
  stock.purchase_factor = 12;
  // The multi-unit flag makes the price one for the whole box: 12.5 * 12 = 150.
  EXPECT_DOUBLE_EQ(price("SUPP1   ", stock, 0, 1, "*", -1).currency, 150);
  // No record: the stock cost (standard), converted into the supplier's currency.
  Priced other = price("SUPP2   ", stock, -1, 1.25, "/");
  EXPECT_EQ(other.on_file, 0);
  // This call leaves the multi-unit flag at 0, so the factor of 12 still in the stock row is not
  // applied. The average cost of 7 is the base price, and 7 * 1.25 = 8.75 is the currency price.
  EXPECT_DOUBLE_EQ(other.base, 7);
  EXPECT_DOUBLE_EQ(other.currency, 8.75);
  EXPECT_EQ(other.unit, "EACH  ");
}

TEST(SupplierPricing, WithoutCopyingTextsTheUnitStillComes) {
  fixture::RunCompany company(supplier_pricing_company_text("NO"), "po_supplier_no_texts");
  Priced priced = price("SUPP1   ", supplier_pricing_stock_item(), 0, 1, "*");
  // Turning the copying off holds back only the two texts, because the price is meaningless
  // without the unit it is for.
  EXPECT_EQ(priced.unit, "BOX   ");
  EXPECT_EQ(priced.description, "");
  EXPECT_EQ(priced.second_text, "");
}

TEST(SupplierPricing, PricesPerPurchaseUnit) {
  podet_rec line{};
  line.base_price = 2;
  line.currency_price = 2.5;
  line.conv_factor = 1;
  // A factor of 1 leaves both prices as they are, even with no operator set.
  po_line_unit_prices(&line, 2);
  EXPECT_DOUBLE_EQ(line.base_unit_price, 2);
  EXPECT_DOUBLE_EQ(line.unit_price, 2.5);
  line.conv_factor = 12;
  std::snprintf(line.conv_operator, sizeof line.conv_operator, "*");
  // The prices per purchase unit are the line's prices times the factor: 2 * 12 = 24 and 2.5 * 12
  // = 30.
  po_line_unit_prices(&line, 2);
  EXPECT_DOUBLE_EQ(line.base_unit_price, 24);
  EXPECT_DOUBLE_EQ(line.unit_price, 30);
}

}  // namespace
