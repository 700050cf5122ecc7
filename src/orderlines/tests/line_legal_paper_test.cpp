// Legal-paper mode on the line array: a sales type typed as the product
// stands for its warehouse and product and is shown again on the row; an
// order that moves no stock refuses stock lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/orderlines/line_steps/line_kind.h"
#include "src/orderlines/line_steps/line_legal_paper.h"
#include "src/orderlines/product_steps/line_item_taxes.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

const char* const sales_types = R"(
system LEGALPAPER "INVOICE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
table stsdescl.m
row
sales_type "RESALE"
warehouse "W1"
product "P1"
description "Resale goods, boxed"
row
sales_type "PLAIN"
warehouse "W1"
product "P2"
)";

}  // namespace

TEST(LineLegalPaper, ASalesTypeStandsForItsProductAndIsShownAgain) {
  fixture::RunCompany company(sales_types, "lp_sales_type");
  const struct {
    const char* warehouse;
    const char* product;
    const char* resolved_warehouse;
    const char* resolved_product;
    const char* preset;
  } cases[] = {{"  ", "RESALE", "W1", "P1", "RESALE"},
               {"  ", "OTHER", "  ", "OTHER", ""},
               {"W2", "RESALE", "W2", "RESALE", ""}};
  for (const auto& t : cases) {
    SCOPED_TRACE(std::string(t.warehouse) + t.product);
    OrderContexts c;
    std::snprintf(c.line.lp_preset, sizeof c.line.lp_preset, "KEPT");
    std::snprintf(c.line.line.warehouse, sizeof c.line.line.warehouse, "%s", t.warehouse);
    std::snprintf(c.line.line.product, sizeof c.line.line.product, "%s", t.product);
    lp_sales_type_resolve(&c.line);
    EXPECT_STREQ(c.line.line.warehouse, t.resolved_warehouse);
    EXPECT_STREQ(c.line.line.product, t.resolved_product);
    EXPECT_STREQ(c.line.lp_preset, t.preset);
    lp_preset_show(&c.line);
    if (t.preset[0]) {
      EXPECT_STREQ(c.line.line.warehouse, "  ");
      EXPECT_STREQ(c.line.line.product, "RESALE");
    }
  }
}

TEST(LineLegalPaper, AnOrderMovingNoStockTakesServiceAndCommentLinesOnly) {
  fixture::RunCompany company(sales_types, "lp_no_stock", {}, "<ENTER>\n");
  OrderContexts c;
  opheadl_rec lp{};
  c.order.header_lp = &lp;
  EXPECT_TRUE(lp_line_kind_allowed(&c.order, line_kind_bits::stock));
  lp.operation_flag[0] = 'n';
  EXPECT_TRUE(lp_line_kind_allowed(&c.order, line_kind_bits::service));
  EXPECT_TRUE(lp_line_kind_allowed(&c.order, line_kind_bits::comment));
  EXPECT_FALSE(lp_line_kind_allowed(&c.order, line_kind_bits::stock));
  EXPECT_NE(company.capture().find("This order moves no stock"), std::string::npos) << company.capture();
}

// A product typed by its sales description takes the description as its
// long text; a type without one, or no type, leaves the long text.
TEST(LineLegalPaper, ASalesTypeGivesItsDescriptionAsTheLongText) {
  fixture::RunCompany company(sales_types, "lp_sales_description");
  const struct {
    const char* preset;
    const char* long_text;
  } cases[] = {{"RESALE", "Resale goods, boxed"}, {"PLAIN", "From the stock row"}, {"", "From the stock row"}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.preset);
    OrderContexts c;
    std::snprintf(c.line.lp_preset, sizeof c.line.lp_preset, "%s", t.preset);
    std::snprintf(c.line.line.description2, sizeof c.line.line.description2, "From the stock row");
    line_preset_description(&c.line);
    EXPECT_EQ(std::string(c.line.line.description2).substr(0, std::string(t.long_text).size()), t.long_text);
  }
}
