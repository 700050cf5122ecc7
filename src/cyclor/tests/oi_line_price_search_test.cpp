// The price search of the line being entered: a price found is left in the
// line; nothing found leaves the line as it was and lets it go on; only a
// missing unit factor fails it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/cyclor/oi/lines/oi_line_price_search.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

const char* const price_tables = R"(
system LEGALPAPER "NONE"
system CEMINUNIT "0"
table cevat.m
table cevatmat.m
table stunitd.m
table stunitc.m
table opdscnt.m
table oplist.m
row
list_code "A"
product "P1"
price 100.0
row
list_code "A"
product "P2"
unit "BOX"
price 50.0
)";

}  // namespace

TEST(LinePriceSearch, PriceFoundIsLeftInTheLineAndNothingFoundChangesNothing) {
  const struct {
    const char* product;
    int reset;
    int answer;
    double net;
  } cases[] = {{"P1", 0, 1, 100}, {"P9", 0, 1, 7}, {"P2", 1, 0, 7}};  // P2's box has no factor
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product);
    fixture::RunCompany company(price_tables, "line_price_search", {}, "<ENTER>\n");
    OrderContexts ctx;
    set_row_text(ctx.header.price_list, "A  ");
    set_row_text(ctx.header.price_date, "15/03/25");
    ctx.currency.stock_value_decimals = 2;
    opdet_rec& line = ctx.line.line;
    line = opdet_new();
    opdet_set_key(line, "ORD1", 1);
    set_row_text(line.line_type, "S");
    std::snprintf(line.product, sizeof line.product, "%-20.20s", c.product);
    set_row_text(line.unit, "EACH  ");
    set_row_text(line.abs_discount, " ");
    std::memset(line.disc_code, ' ', 8);
    line.qty_ordered = line.unit_qty_ordered = 3;
    line.net_price = line.unit_net_price = 7;
    std::snprintf(ctx.line.item_text + item_unit_offset, 7, "EACH  ");
    EXPECT_EQ(oi_line_price_search(0, &ctx.order, &ctx.line, nullptr, c.reset), c.answer);
    EXPECT_DOUBLE_EQ(line.unit_net_price, c.net);
  }
}
