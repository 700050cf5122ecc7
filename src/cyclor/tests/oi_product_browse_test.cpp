// The look-ups of a line's product field: which are offered for the order,
// the selection list's answers from 2, the chosen item copied into the line
// and its row, and the store look-up refused without a product.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "platform/screen/forms.h"
#include "platform/screen/vscreen.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/stock/oi_product_browse.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

using k = line_lookup;

// The entries are compared as an ordered list, because position matters: the operator reaches a
// look-up by moving down the list, so an entry added or dropped shifts those after it.
TEST(LineLookups, OfferedByModeFolioStockAndShortLists) {
  const struct {
    const char* name;
    unsigned mode;
    // Both are flags, -1 for on and 0 for off.
    int folio, stock;
    const char* legend;
    std::vector<std::string> features;
    // Measured against the "folio" case, a credit note loses configuration and customer, legend
    // "1" loses configuration and store, and a company without stock loses product, alpha,
    // customer and store. Pick confirmation keeps just service and comment, after folio where that
    // is on.
    std::vector<line_lookup> offered;
  } cases[] = {
      {"pick_folio", order_mode::pick_confirm, -1, -1, "0", {}, {k::folio, k::service, k::comment}},
      {"pick", order_mode::pick_confirm, 0, -1, "0", {}, {k::service, k::comment}},
      {"folio_credit", order_mode::credit_note, -1, -1, "0", {}, {k::folio, k::product, k::alpha, k::service,
                                                                  k::comment, k::store}},
      {"folio_legend", order_mode::sales_order, -1, -1, "1", {}, {k::folio, k::product, k::alpha, k::service,
                                                                  k::comment, k::customer}},
      {"folio", order_mode::sales_order, -1, -1, "0", {}, {k::folio, k::product, k::alpha, k::service, k::comment,
                                                          k::configuration, k::customer, k::store}},
      {"folio_no_stock", order_mode::sales_order, -1, 0, "0", {}, {k::folio, k::service, k::comment,
                                                                  k::configuration}},
      {"credit_no_stock", order_mode::credit_note, 0, 0, "1", {}, {k::service, k::comment}},
      {"credit_long", order_mode::credit_note, 0, -1, "0", {"DA0432"}, {k::product, k::alpha, k::service,
                                                                       k::comment, k::store, k::long_desc,
                                                                       k::alpha_long}},
      {"long", order_mode::sales_order, 0, -1, "0", {"DA0432"}, {k::product, k::alpha, k::service, k::comment,
                                                                k::configuration, k::customer, k::store,
                                                                k::long_desc, k::alpha_long}},
      {"no_long", order_mode::sales_order, 0, -1, "0", {}, {k::product, k::alpha, k::service, k::comment,
                                                           k::configuration, k::customer, k::store}},
  };
  for (const auto& c : cases) {
    fixture::RunCompany company("", std::string("lookups_") + c.name, c.features);
    setenv("CYCLOR_LEGEND", c.legend, 1);
    OrderContexts contexts(c.mode);
    // The order keeps only the address of these switches, so they have to outlive the call below.
    module_switches modules{c.stock, 0, 0};
    contexts.order.modules = &modules;
    contexts.order.folio = c.folio;
    EXPECT_EQ(oi_line_lookups(&contexts.order), c.offered) << c.name;
  }
  // The environment belongs to the whole process, so the last case's value would otherwise reach
  // the tests that run after this one.
  unsetenv("CYCLOR_LEGEND");
}

// BOLT is stocked in two warehouses, with 10 - 4 = 6 free in W1 and 3 in W2. It costs 2.0 in the
// stock rows but 1.25 on list L1, so the figure on the screen tells which price was used. NOSTOCK
// is on the price list without a stock row, which is how a chosen item comes to have no
// description.
const char* const line_tables = R"(
system STQTYDEC "2"
system STVALDEC "2"
system STINSPECT "N"
system LEGALPAPER "NONE"
table stock.m
row
warehouse "W1"
product "BOLT"
description "Steel bolt"
unit "EACH"
qty_in_stock 10.0
allocated_qty 4.0
selling_price 2.0
row
warehouse "W2"
product "BOLT"
description "Steel bolt"
unit "EACH"
qty_in_stock 3.0
selling_price 2.0
table stkwh.m
row
warehouse "W1"
4 "North depot"
row
warehouse "W2"
4 "South depot"
table oplist.m
row
list_code "L1"
product "BOLT"
account "C1"
price 1.25
row
list_code "L1"
product "NOSTOCK"
account "C1"
price 7.5
table opserv.m
row
service "FIT"
22 "Fitting"
table opcomm.m
table opdscnt.m
)";

// An order of customer C1 on price list L1, stock installed, on the product
// field of row 3 of the line array.
struct LineAtRow3 {
  OrderContexts c;
  module_switches modules{-1, 0, 0};
  char data_dir[8] = "op";
  stock_rec stock{};
  opserv_rec service{};
  opcomm_rec comment{};
  // Two characters of warehouse, twenty of product and the terminator make 23.
  char key_text[23] = "W1";

  // The order is given pointers to members of this same object, so a copy would still point into
  // the original; build it in place and keep it alive while the order is used.
  explicit LineAtRow3(int folio, unsigned mode = order_mode::sales_order) : c(mode) {
    set_row_text(c.header.customer, "C1");
    set_row_text(c.header.price_list, "L1");
    set_row_text(c.header.price_date, "15/01/25");
    c.currency.stock_value_decimals = 2;
    c.order.modules = &modules;
    c.order.folio = folio;
    c.order.data_dir = data_dir;
    c.line.row = 3;
    set_row_text(c.line.line.warehouse, "W1");
    *Getfieldnum() = 2;
    openform(oi_line_form());
  }
  // Gives 1 when an item was chosen and 0 when the list was left or the look-up refused.
  int run() { return oi_product_browse(&c.order, &c.line, &stock, &service, &comment, key_text); }
  std::string product() const {
    return field_text(c.line.line.product, 20);
  }
  std::string description() const {
    // The length is capped at 20 because a full field need not end in a zero byte.
    return std::string(c.line.line.description, strnlen(c.line.line.description, 20));
  }
};

std::string screen_now() {
  std::string text;
  // The line breaks keep a search from matching text that runs from one screen line into the next.
  for (const std::string& line : vscreen().compose()) text += line + "\n";
  return text;
}

TEST(ProductBrowse, FolioFirstAnswerTwoRunsThePriceList) {
  const struct {
    const char* name;
    // The first F9 takes the entry the list opens on, the folio look-up; the rest moves within the
    // price list, where BOLT comes before NOSTOCK.
    const char* keys;  // selection list, then the price list
    const char* product;
    const char* description;  // from the stock row, blank without one
  } cases[] = {{"stocked", "<F9>\n<F9>\n", "BOLT", "Steel bolt"}, {"unstocked", "<F9>\n<DOWN>\n<F9>\n", "NOSTOCK", ""}};
  for (const auto& c : cases) {
    fixture::RunCompany company(line_tables, std::string("folio_") + c.name, {}, c.keys);
    LineAtRow3 at(-1);
    EXPECT_EQ(at.run(), 1) << c.name;
    EXPECT_EQ(at.product(), c.product) << c.name;
    EXPECT_EQ(at.description(), c.description) << c.name;
    // Only the warehouse and the product's own letters are compared, 2 + 4 = 6 characters for
    // BOLT, so padding behind them does not matter.
    EXPECT_EQ(std::string(at.key_text).substr(0, 2 + std::strlen(c.product)), std::string("W1") + c.product);
    EXPECT_NE(company.capture().find("1.25"), std::string::npos) << c.name;  // the price list was shown
  }
}

TEST(ProductBrowse, ChosenServiceFillsTheLineAndItsRow) {
  // Without a folio the list runs product, alpha, service, so two steps down reach service; the
  // second F9 takes FIT, the only service row.
  fixture::RunCompany company(line_tables, "service_chosen", {}, "<DOWN>\n<DOWN>\n<F9>\n<F9>\n");
  LineAtRow3 at(0);
  EXPECT_EQ(at.run(), 1);
  // The line started in W1, so the two blanks show that choosing a service clears the warehouse.
  EXPECT_EQ(std::string(at.c.line.line.warehouse), "  ");
  EXPECT_EQ(at.product(), "FIT");
  EXPECT_EQ(at.description(), "Fitting");
  EXPECT_NE(screen_now().find("Fitting"), std::string::npos);
}

TEST(ProductBrowse, LeavingTheListChangesNothing) {
  fixture::RunCompany company(line_tables, "list_left", {}, "<F1>\n");
  LineAtRow3 at(0);
  // A product is set beforehand so that a field left alone can be told from one that was cleared.
  set_row_text(at.c.line.line.product, "BOLT");
  EXPECT_EQ(at.run(), 0);
  EXPECT_EQ(*Getgotkey(), 1);
  EXPECT_EQ(at.product(), "BOLT");
}

// The store look-up is the seventh entry without a folio.
constexpr const char* to_store = "<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<F9>\n";

TEST(ProductBrowse, StoreLookupWithoutProductIsRefused) {
  // The closing Enter answers the refusal message.
  fixture::RunCompany company(line_tables, "store_empty", {}, std::string(to_store) + "<ENTER>\n");
  LineAtRow3 at(0);
  EXPECT_EQ(at.run(), 0);
  // The last key pressed was Enter, yet the caller finds 1, the same key code as after leaving the
  // list with F1.
  EXPECT_EQ(*Getgotkey(), 1);
  EXPECT_NE(company.capture().find("Enter a product first"), std::string::npos);
  EXPECT_EQ(at.product(), "");
}

TEST(ProductBrowse, StoreLookupOfCreditNoteWithFolioChoosesAWarehouse) {
  // folio, product, alpha, service, comment, store: the last entry.
  fixture::RunCompany company(line_tables, "store_credit",  {},
                         "<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<F9>\n<DOWN>\n<F9>\n");
  // A credit note has no configuration or customer entry, so even with folio in front the store
  // look-up is one step nearer than in to_store. The keys after the first F9 pick the second
  // warehouse, W2.
  LineAtRow3 at(-1, order_mode::credit_note);
  set_row_text(at.c.line.line.product, "BOLT");
  EXPECT_EQ(at.run(), 1);
  EXPECT_EQ(std::string(at.c.line.line.warehouse), "W2");
  // The key began as W1, so the choice has to rewrite its warehouse part as well as add the
  // product.
  EXPECT_EQ(std::string(at.key_text, 6), "W2BOLT");
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("Product BOLT"), std::string::npos);
  // The free stock is the sum over both warehouses, (10 - 4) + 3 = 9, not that of the chosen one.
  EXPECT_NE(shown.find("free stock 9.00"), std::string::npos);
  EXPECT_NE(shown.find("South depot"), std::string::npos);
  EXPECT_NE(shown.find("1.25"), std::string::npos);  // the selling price is the customer's list price
}

}  // namespace
