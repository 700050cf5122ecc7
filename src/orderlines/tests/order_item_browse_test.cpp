// The product look-up of the order programs: one line per product, the
// chosen product copied back, stock not installed, and the choice between
// products, customer product codes and services.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/globals/keys.h"
#include "src/common/general_text.h"
#include "src/orderlines/browses/order_item_browse.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

namespace {

// Runs the product look-ups with scripted keys and checks the code handed back, the key or result
// returned, and what was drawn. P1 is stored in two warehouses so that a list by stock row would
// show it twice. A chosen code overwrites the caller's buffer, and leaving the window must keep
// what was there.
const char* const products = R"(
system ST_INSTAL "YES"
system STQTYDEC "2"
table stock.m
row
 warehouse "01"
 product "P1"
 description "Widget"
 unit "EACH"
 qty_in_stock 5.0
row
 warehouse "02"
 product "P1"
 description "Widget"
 unit "EACH"
row
 warehouse "01"
 product "P2"
 description "Gadget"
 unit "BOX"
table opserv.m
row
 service "SVC"
 22 "Fitting"
)";

// Moves on by one character after a match, so overlapping matches count too.
int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(OrderItemBrowse, OneLinePerProductAndTheChosenOneCopiedBack) {
  fixture::RunCompany company(products, "order_item_browse_choose", {}, "<DOWN>\n<F9>\n");
  char product[21] = "P1";
  EXPECT_EQ(item_browse_new_table(nullptr, product, nullptr), fkey::accept);
  EXPECT_EQ(fit_text(product, 2), "P2");
  const std::string screen = company.capture();
  // Only the text before the second wait is searched, because the window may be drawn again after
  // the first key and Widget would then be counted twice.
  const std::string first_screen = screen.substr(0, screen.find("--- wait 2"));
  EXPECT_EQ(count_of(first_screen, "Widget"), 1) << screen;
  EXPECT_NE(first_screen.find("Gadget"), std::string::npos) << screen;
}

// The bar is moved to P2 before F1, which shows that moving alone copies nothing.
TEST(OrderItemBrowse, F1LeavesTheProductAsItWas) {
  fixture::RunCompany company(products, "order_item_browse_leave", {}, "<DOWN>\n<F1>\n");
  char product[21] = "P1";
  stock_rec row{};
  EXPECT_EQ(order_item_browse(-1, product, &row), fkey::abandon);
  EXPECT_STREQ(product, "P1");
}

TEST(OrderItemBrowse, StockNotInstalled) {
  fixture::RunCompany company("system ST_INSTAL \"NO\"\n", "order_item_browse_no_stock", {}, "<ENTER>\n");
  char product[21] = "P1";
  EXPECT_EQ(item_browse_new_table(nullptr, product, nullptr), 1);
  EXPECT_NE(company.capture().find("The stock module is not installed"), std::string::npos) << company.capture();
}

// ENTER at once takes the first choice, products, and DOWN twice takes the third, services; the
// keys after that work in the window opened. F1 on the choice itself returns 1 and leaves P1.
TEST(ProductServiceBrowse, ChoiceOfTheLookUp) {
  struct Case {
    const char* name;
    const char* keys;
    int result;
    const char* code;
  };
  const Case cases[] = {
      {"products", "<ENTER>\n<DOWN>\n<F9>\n", fkey::accept, "P2"},
      {"services from the code typed", "<DOWN>\n<DOWN>\n<ENTER>\n<F9>\n", fkey::accept, "SVC"},
      {"nothing chosen", "<F1>\n", 1, "P1"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(products, std::string("product_service_browse_") + std::to_string(&t - cases), {},
                                t.keys);
    char code[21] = "P1";
    EXPECT_EQ(product_service_browse(nullptr, code), t.result) << company.capture();
    EXPECT_EQ(fit_text(code, static_cast<int>(std::strlen(t.code))), t.code);
  }
}
