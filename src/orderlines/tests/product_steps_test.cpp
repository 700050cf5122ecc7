// The first step of a line: a comment line blanked, a service line and a
// stock line checked and given the defaults of their service or product.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/stock/rows/stock_table.h"
#include "src/orderlines/product_steps/comment_step.h"
#include "src/orderlines/product_steps/product_step.h"
#include "src/orderlines/product_steps/service_step.h"
#include "src/pricing/prices/price_tables.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "src/pricing/tests/supplier_cost_fixture.h"
#include "src/stock/rows/stock_key.h"
#include "src/datafile/access/row_access.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// RunCompany builds its data from this text. Product P1 has a row in warehouses 01 and 02, but the
// 02 row has no bin, cost or weight. Opserv fields are given by number, and the service test shows
// which members they fill: 22 and 44 the two descriptions, 86 the unit, 146 the price and 154 the
// cost. Some tests splice rows in by searching for "table stock.m" with its line end, or for the
// LEGALPAPER line, so both must keep this exact spelling.
const char* const product_tables = R"(
system ST_INSTAL "YES"
system OP_INSTAL "YES"
system LEGALPAPER "NONE"
system STQTYDEC "2"
system STVALDEC "2"
system OPSHIPDATE "YES"
system OPSUPPVAT "NO"
system STCOSTTYPE "STANDARD"
table stock.m
row
 warehouse "01"
 product "P1"
 description "Widget"
 unit "EACH"
 stock_bin "A-12"
 qty_in_stock 100.0
 selling_price 10.0
 average_cost 4.0
 weight 1.5
row
 warehouse "02"
 product "P1"
 description "Widget"
 unit "EACH"
 selling_price 10.0
table opserv.m
row
 service "FIT"
 22 "Fitting"
 44 "Fitting on site"
 86 "HOUR"
 146 30.0
 154 12.0
table cevat.m
table cevatmat.m
table oplist.m
row
list_code "L1"
product "FIT"
account "C1"
price 25.0
)";

// Stops at the first NUL or at width, so a field that fills its array without a terminator can
// still be read. Trailing blanks are kept, which lets the tests tell a blank-filled field from an
// emptied one. Most callers pass a width one or more above the expected text, so extra characters
// would show up as a mismatch.
std::string text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

// A minimal order of customer C1 on price list L1 and warehouse 01, with one new line ORD1/1 ready
// for a product step. The order context points at the modules and cost_method members of this same
// object, so a fixture must not be copied or moved. Tests create their RunCompany first and the
// fixture after it.
struct LineFixture {
  OrderContexts c;
  module_switches modules{-1, 0, 0};
  stock_context work{};
  char cost_method[4] = "A";

  // Without an argument this is an ordinary sales order that allocates stock. Tests whose outcome
  // depends on the kind of document pass another mode.
  explicit LineFixture(unsigned mode = order_mode::sales_order | order_mode::allocates) : c(mode) {
    c.order.modules = &modules;
    c.order.cost_method = cost_method;
    // The tests' own calls on these files pass 2 or 4 as the second number, which keeps their
    // reads and locks apart from the 1 used here.
    c.files.stock = FileHandle(stock_file, 1);
    c.files.opserv = FileHandle(opserv_file, 1);
    c.files.oplist = FileHandle(oplist_file_no, 1);
    set_row_text(c.header.customer, "C1");
    set_row_text(c.header.price_list, "L1");
    set_row_text(c.header.price_date, "15/01/26");
    set_row_text(c.header.date_required, "20/01/26");
    set_row_text(c.header.warehouse, "01");
    std::snprintf(c.order.tranco_kinds, sizeof c.order.tranco_kinds, "MMMN");
    c.line.line = opdet_new();
    opdet_set_key(c.line.line, "ORD1", 1);
    c.line.row = 1;
    *Getfnkey() = fkey::accept;
  }
  // Fills the line as entry would leave it, each part cut or blank-padded to its fixed width: "01"
  // and "P1" become "01" and "P1" followed by 18 blanks. Service lines pass two blanks as the
  // warehouse. The summary is left alone, so calling this on an existing line makes its product
  // differ from the one fetched.
  void product(const char* warehouse, const char* code) {
    std::snprintf(c.line.line.warehouse, sizeof c.line.line.warehouse, "%-2.2s", warehouse);
    std::snprintf(c.line.line.product, sizeof c.line.line.product, "%-20.20s", code);
  }
  // An existing line fetched with this warehouse and product.
  void existing(const char* warehouse, const char* code) {
    // The summary's stock key holds what the line had when it was fetched. The steps compare the
    // line's present warehouse and product with it: equal means unchanged and the line's values
    // are kept, different means the product's defaults are taken again.
    c.line.reading = -1;
    set_stock_key(c.line.summary.stock_key, warehouse, code);
  }
};

}  // namespace

// Every amount and code starts with a value that is not blank or zero, so a field the step forgets
// would show. The two cases differ only in the first analysis code, whose text decides whether the
// second one survives.
TEST(ProductSteps, CommentLineIsBlankedAndKeepsFullyBackCodes) {
  struct Case {
    const char* name;
    const char* first_code;
    const char* kept_second;  // the second code afterwards
  };
  const Case cases[] = {
      {"ordinary codes are blanked", "REGION", "          "},
      {"a fully back-ordered mark keeps them", "Fully back", "ORDERS"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    OrderContexts c;
    c.line.line = opdet_new();
    opdet_rec& l = c.line.line;
    set_row_text(l.line_type, "P");
    set_row_text(l.description, "Widget");
    set_row_text(l.vat_code, "S");
    set_row_text(l.supp_vat_code, "X");
    set_row_text(l.analysis_code_1, t.first_code);
    set_row_text(l.analysis_code_2, "ORDERS");
    set_row_text(l.dt_make_wo, "y");
    l.qty_ordered = l.unit_qty_allocated = 5;
    l.net_price = l.list_price = 10;
    l.value = 50;
    l.cost = 4;
    l.vat_amount = 10;
    // The comment step is called without a stock context, since a comment line has no item to look
    // up.
    EXPECT_EQ(linestep_comment(&c.order, &c.line, nullptr), 1);
    EXPECT_EQ(text(l.line_type, 2), "C");
    // Cleared fields end in one of two states: the description and VAT code are filled with blanks
    // to their full width, while the supplier VAT code and the works order mark become empty
    // strings.
    EXPECT_EQ(text(l.description, 22), std::string(20, ' '));
    EXPECT_EQ(text(l.vat_code, 4), "   ");
    EXPECT_EQ(text(l.supp_vat_code, 4), "");
    EXPECT_EQ(text(l.dt_make_wo, 2), "");
    // The kept code reads "ORDERS" without padding, exactly as it was set, so the step has to
    // leave the field alone rather than write it again.
    EXPECT_EQ(text(l.analysis_code_2, 11), t.kept_second);
    for (double amount : {l.qty_ordered, l.unit_qty_allocated, l.net_price, l.list_price, l.value, l.cost,
                          l.vat_amount})
      EXPECT_EQ(amount, 0);
  }
}

TEST(ProductSteps, NewServiceLineTakesTheService) {
  fixture::RunCompany company(product_tables, "product_steps_service");
  LineFixture f;
  f.c.order.folio = -1;  // the service is on the order's price list
  f.product("  ", "FIT");
  ASSERT_EQ(linestep_service(&f.c.order, &f.c.line, &f.work), 1);
  const opdet_rec& l = f.c.line.line;
  EXPECT_EQ(text(l.description, 22), "Fitting             ");
  EXPECT_EQ(text(l.description2, 41), fit_text("Fitting on site", 40));
  EXPECT_EQ(text(l.unit, 11), "HOUR  ");
  EXPECT_EQ(text(l.alt_unit, 7), "HOUR  ");
  // The service's own price of 30 is expected although list L1 holds 25 for this customer. This
  // step takes the defaults of the service, and the list entry here decides only that the service
  // may be used.
  EXPECT_DOUBLE_EQ(l.net_price, 30);
  EXPECT_DOUBLE_EQ(l.list_price, 30);
  EXPECT_DOUBLE_EQ(l.cost, 12);
  EXPECT_DOUBLE_EQ(l.conv_factor, 1);
  // A service has no bin, so the field is filled with ten blanks rather than left empty.
  EXPECT_EQ(text(l.bin, 11), std::string(10, ' '));
  EXPECT_EQ(text(l.load_mark, 2), "L");
  EXPECT_EQ(text(line_item_unit(f.c.line), 7), "HOUR  ");
}

// The two entry points report failure differently: linestep_service returns -1, as
// linestep_product does in the refusal test, while line_stock_checks returns 0. Both return 1 when
// the line may go on. The scripted ENTER keys answer the messages.
TEST(ProductSteps, MissingServiceOrProductAbandonsTheRow) {
  fixture::RunCompany company(product_tables, "product_steps_missing", {}, "<ENTER>\n<ENTER>\n");
  LineFixture f;
  f.product("  ", "NOSUCH");
  EXPECT_EQ(linestep_service(&f.c.order, &f.c.line, &f.work), -1);
  f.product("01", "NOSUCH");
  EXPECT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), 0);
  EXPECT_NE(company.capture().find("The product is not on file"), std::string::npos);
}

// The stock row holds a price of 10 and a cost of 4 in local currency, and both are converted by
// the same rule. With rate 2, operator / gives 10 * 2 = 20 and 4 * 2 = 8, while * gives 10 / 2 = 5
// and 4 / 2 = 2. A blank currency code leaves the figures as they are, and a rate of 0 is replaced
// by 1 so that they are not wiped out.
TEST(ProductSteps, NewStockLineTakesTheProductInTheOrderCurrency) {
  struct Case {
    const char* name;
    const char* currency;
    double rate;
    char rate_operator;
    double price, cost;
  };
  const Case cases[] = {
      {"local currency", "", 0, '*', 10, 4},
      {"rate 0 with operator / counts as 1", "EUR", 0, '/', 10, 4},
      {"operator / multiplies", "EUR", 2, '/', 20, 8},
      {"other operators divide", "EUR", 2, '*', 5, 2},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // The distance of t from the start of the array is the case's index, which gives each case a
    // company name of its own.
    fixture::RunCompany company(product_tables, std::string("product_steps_new_") + std::to_string(&t - cases));
    LineFixture f;
    std::snprintf(f.c.currency.currency_code, sizeof f.c.currency.currency_code, "%s", t.currency);
    f.c.rate.rate = t.rate;
    f.c.rate.currency_operator[0] = t.rate_operator;
    f.product("01", "P1");
    ASSERT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), 1);
    const opdet_rec& l = f.c.line.line;
    EXPECT_DOUBLE_EQ(l.net_price, t.price);
    EXPECT_DOUBLE_EQ(l.list_price, t.price);
    EXPECT_DOUBLE_EQ(l.cost, t.cost);
    EXPECT_EQ(text(l.description, 22), fit_text("Widget", 20));
    EXPECT_EQ(text(l.bin, 11), "A-12      ");
    // The stock row has no date, so this one comes from the order header's required date.
    EXPECT_EQ(text(l.crsd, 10), "20/01/26");
    EXPECT_EQ(text(l.load_mark, 2), "L");
    EXPECT_DOUBLE_EQ(l.weight, 1.5);
    // The work area is left holding the stock key: two characters of warehouse, then the product
    // padded to 20.
    EXPECT_EQ(std::string(f.work.key), "01P1                  ");
  }
}

TEST(ProductSteps, UnchangedExistingLineKeepsItsPrices) {
  fixture::RunCompany company(product_tables, "product_steps_existing");
  LineFixture f;
  f.product("01", "P1");
  f.existing("01", "P1");
  // Neither 7 nor "Kept" occurs in the stock row, so a reload of the product's defaults could not
  // go unnoticed.
  f.c.line.line.net_price = 7;
  set_row_text(f.c.line.line.description, "Kept");
  ASSERT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), 1);
  EXPECT_DOUBLE_EQ(f.c.line.line.net_price, 7);
  EXPECT_EQ(text(f.c.line.line.description, 22), "Kept");

  // Only the fetched key changes here; the line still says warehouse 01. That is enough for the
  // line to count as changed, so the price goes from 7 back to the product's 10 and the
  // description is replaced.
  f.existing("02", "P1");
  ASSERT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), 1);
  EXPECT_DOUBLE_EQ(f.c.line.line.net_price, 10);
  EXPECT_EQ(text(f.c.line.line.description, 22), fit_text("Widget", 20));
}

// Price changes marked on the row before its product was checked again do
// not reach the store's price audit.
TEST(ProductSteps, CheckingTheProductClearsThePriceChangeMarks) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "existing line" : "new line");
    fixture::RunCompany company(product_tables, std::string("product_steps_marks_") + (existing ? "1" : "0"));
    LineFixture f;
    f.product("01", "P1");
    // An unchanged existing line keeps its prices, yet its marks have to be cleared just as on a
    // new line, so both kinds are run.
    if (existing) f.existing("01", "P1");
    f.c.line.list_price_changed = f.c.line.price_changed = 1;
    f.c.line.list_price_before = f.c.line.price_before = 3;
    ASSERT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), 1);
    EXPECT_EQ(f.c.line.list_price_changed, 0);
    EXPECT_EQ(f.c.line.price_changed, 0);
    EXPECT_DOUBLE_EQ(f.c.line.list_price_before, 0);
    EXPECT_DOUBLE_EQ(f.c.line.price_before, 0);
  }
}

// Each case breaks one rule and expects both the -1 and the message that belongs to that rule, so
// a refusal for another reason does not pass.
TEST(ProductSteps, StockLineRefusals) {
  struct Case {
    const char* name;
    const char* warehouse;
    int same_wh;
    // A blank status and 0 mean different things here: ' ' sets up an existing line with that
    // status, while 0 leaves the line new.
    char status;  // line status of the existing, short line
    const char* message;
    int folio = 0;
  };
  const Case cases[] = {
      {"another warehouse in a single-warehouse order", "02", 2, 0, "must be taken from warehouse 01"},
      {"a short line whose product changed", "02", 0, ' ', "back-ordered line cannot be changed"},
      {"a product not on the mandatory price list", "01", 0, 0, "is not on price list L1", -1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(product_tables, std::string("product_steps_refused_") + std::to_string(&t - cases),
                                {}, "<ENTER>\n");
    LineFixture f;
    f.c.order.same_wh = t.same_wh;
    // With folio -1 the product must be on the order's price list. L1 holds only FIT, so P1 is
    // refused, whereas the same setting lets the service through in the service tests.
    f.c.order.folio = t.folio;
    f.product(t.warehouse, "P1");
    if (t.status) {
      f.c.order.back_orders = -1;
      f.existing("01", "P1");
      f.c.line.line.order_line_status[0] = t.status;
      // Five ordered and two moved leave three outstanding, which makes the line short. Its
      // fetched key is 01P1 while the line now asks for warehouse 02, and such a change is refused
      // once part of the line has been delivered.
      f.c.line.summary.qty_ordered = 5;
      f.c.line.summary.qty_moved = 2;
    }
    EXPECT_EQ(linestep_product(&f.c.order, &f.c.line, &f.work), -1);
    EXPECT_NE(company.capture().find(t.message), std::string::npos) << company.capture();
  }
}

// In a single-warehouse order the pseudo-warehouse "dd" of an order bought
// back to back by supplier passes the warehouse check, whatever the case of
// the order's back-to-back flag; on other orders it is refused.
TEST(ProductSteps, TheSupplierWarehouseOfABackToBackOrder) {
  struct Case {
    const char* name;
    const char* back_to_back;
    bool refused;
  };
  const Case cases[] = {
      {"by supplier", "c", false}, {"by supplier, upper case", "C", false}, {"back to back by order", "y", true}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(product_tables, std::string("product_steps_dd_") + std::to_string(&t - cases), {},
                                "<ENTER>\n<ENTER>\n");
    LineFixture f;
    f.c.order.same_wh = 2;
    set_row_text(f.c.header.back_to_back, t.back_to_back);
    f.product("dd", "P1");
    // The result is ignored on purpose. The tables have no stock row for "dd", so the line can
    // still stop after the warehouse check, and only the presence of the warehouse message tells
    // the cases apart.
    line_stock_checks(&f.c.order, &f.c.line, &f.work);
    EXPECT_EQ(company.capture().find("must be taken from warehouse 01") != std::string::npos, t.refused)
        << company.capture();
  }
}

// "OPSTALLOC" "END" reads the stock row without lock, so a row another user
// holds is still read; any other value (blank too) locks it and the held
// row stops the line.
TEST(ProductSteps, StockRowIsLockedUnlessAllocationWaitsForTheEnd) {
  struct Case {
    const char* name;
    const char* setting;
    int result;
  };
  const Case cases[] = {
      {"END reads without lock", "END", 1},
      {"LOCK locks", "LOCK", 0},
      {"blank locks", "", 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // The setting goes in front of the shared tables, so each case starts a company with its own
    // OPSTALLOC value.
    fixture::RunCompany company(std::string("system OPSTALLOC \"") + t.setting + "\"\n" + product_tables,
                                std::string("product_steps_lock_") + std::to_string(&t - cases));
    // The first function takes the row and the third runs the check while it is held. The third
    // one's return value comes back as child, which is why it turns a match into 0 and a mismatch
    // into 1.
    const int child = fixture::with_row_held(
        [] {
          stock_rec held{};
          char key[121] = "01P1                  ";
          EXPECT_EQ(FileRead(stock_file, 4, "D", 1, key, 1, &held, 0), 1);
        },
        [](char) {},
        [&] {
          // A locked row brings up a message, and this key answers it; without it the cases that
          // expect a refusal would have no input to go on with.
          company.script("<ENTER>\n");
          LineFixture f;
          f.product("01", "P1");
          return line_stock_checks(&f.c.order, &f.c.line, &f.work) == t.result ? 0 : 1;
        });
    EXPECT_EQ(child, 0);
    // Releases the row taken under number 4, so that the next case starts with it free.
    FileUnlock(stock_file, 4);
  }
}

// The factors convert when each is the reciprocal of the other: 0.5 * 2 = 1 passes, 12 * 6 = 72
// does not, and a selling factor of 0 can have no partner. An order bought by supplier, flag "c",
// passes even with both factors 0, and with flag "n" neither the supplier nor the factors are
// looked at.
TEST(ProductSteps, BackToBackLineNeedsASupplierAndConvertibleUnits) {
  struct Case {
    const char* name;
    const char* back_to_back;
    const char* supplier;
    double purchase_factor, selling_factor;
    int result;
    const char* message;
    // An empty text means the line's supplier is not compared; eight blanks mean it must have been
    // blank-filled.
    const char* line_supplier;
  };
  const Case cases[] = {
      {"by supplier: the stock row's supplier", "c", "SUPA", 0, 0, 1, "", "SUPA    "},
      {"by line: no supplier to buy from", "y", "NONE", 0, 0, 0, "no valid supplier", ""},
      {"reciprocal purchase and selling factors", "y", "SUPA", 0.5, 2, 1, "", ""},
      {"factors that do not convert", "y", "SUPA", 12, 6, 0, "do not convert", ""},
      {"a selling factor of 0 has no reciprocal", "y", "SUPA", 12, 0, 0, "do not convert", ""},
      {"not back to back: no checks", "n", "NONE", 12, 6, 1, "", "        "},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // The fixture's tables with the supplier and the bought-in product.
    std::string tables = std::string("system PLFILESDD \"pl/\"\nsystem STSUPPSEL \"P\"\n"
                                     "system STPRODCONV \"YES\"\ntable plsupp.m\nrow\nsupplier \"SUPA\"\n") +
                         product_tables;
    // Field 592 carries the supplier, 1162 the purchase factor and 1170 the selling factor. The
    // purchase and selling units, BOX and CASE, differ from the stock unit EACH, so the factors
    // matter.
    const std::string product = std::string("row\n warehouse \"01\"\n product \"B2B\"\n unit \"EACH\"\n") +
                                " 504 \"BOX\"\n 516 \"CASE\"\n 592 \"" + t.supplier + "\"\n 1162 " +
                                std::to_string(t.purchase_factor) + "\n 1170 " + std::to_string(t.selling_factor) +
                                "\n";
    const std::string stock_table = "table stock.m\n";
    // Inserted straight after the table's heading, so B2B becomes the first stock row and the
    // shared rows follow it unchanged.
    tables.insert(tables.find(stock_table) + stock_table.size(), product);
    fixture::RunCompany company(tables, std::string("product_steps_b2b_") + std::to_string(&t - cases), {},
                                "<ENTER>\n");
    LineFixture f;
    set_row_text(f.c.header.back_to_back, t.back_to_back);
    f.product("01", "B2B");
    EXPECT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), t.result);
    if (t.message[0]) {
      EXPECT_NE(company.capture().find(t.message), std::string::npos) << company.capture();
    }
    if (t.line_supplier[0]) {
      // The line keeps its supplier in bundle_text, padded to eight characters.
      EXPECT_EQ(text(f.c.line.line.bundle_text, 10), t.line_supplier);
    }
  }
}

// The model table has a single row, P1 with flag E. FIT finds no model and gets N, which differs
// from the NUL left in place when service contracts are not installed.
TEST(ProductSteps, NewLineTakesTheContractedFlagOfItsModel) {
  struct Case {
    const char* name;
    const char* installed;
    const char* product;
    char contracted;
  };
  const Case cases[] = {
      {"the model's flag", "YES", "P1", 'E'},
      {"a service without a model", "YES", "FIT", 'N'},
      {"without service contracts nothing is set", "NO", "P1", '\0'},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(std::string("system RB_INSTAL \"") + t.installed + "\"\n" + product_tables +
                                    "system RBFILESDD \"rb/\"\ntable rbmod.m\nrow\n  model_number \"P1\"\n  72 \"E\"\n",
                                std::string("product_steps_contracted_") + std::to_string(&t - cases), {}, "<ENTER>\n");
    LineFixture f;
    const bool service = std::strcmp(t.product, "FIT") == 0;
    f.c.order.folio = service ? -1 : 0;  // the service is on the order's price list
    f.product(service ? "  " : "01", t.product);
    const int result = service ? linestep_service(&f.c.order, &f.c.line, &f.work)
                               : line_stock_checks(&f.c.order, &f.c.line, &f.work);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(f.c.line.line_ext.contracted[0], t.contracted);
  }
}

// With supplier cost prices the line's warehouse must be one the company
// may cost from; a new line then takes the supplier's cost: with transfer
// costing and no transfer price, the stock cost raised by the warehouse's
// percentage.
TEST(ProductSteps, SupplierCostPricesCostANewStockLine) {
  struct Case {
    const char* name;
    const char* company;  // of warehouse 01; null: not in the warehouse table
    const char* central_local;
    int result;
    double cost;
    const char* message;
  };
  const Case cases[] = {
      {"a warehouse not on file refuses the line", nullptr, "", 0, 0, "Warehouse 01 is not on file"},
      {"another company's local warehouse refuses the line", "CO2", "L", 0, 0,
       "belongs to another company and is not central"},
      {"the company's own warehouse: the stock cost", "CO1", "L", 1, 4, ""},
      {"another company's central warehouse: raised by 10 %", "CO2", "C", 1, 4.4, ""},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(std::string(product_tables) + supplier_cost::company_text,
                                std::string("product_steps_supplier_cost_") + std::to_string(&t - cases), {"DA0398"},
                                "<ENTER>\n");
    const supplier_cost::CompanyName named("CO1");
    // The warehouse row is added to the company's own table after the company exists. With a null
    // company nothing is written, and warehouse 01 is then missing from the table.
    if (t.company) supplier_cost::warehouse(company.file("op/opwhlup.m"), t.company, t.central_local, 10);
    LineFixture f;
    std::snprintf(f.c.currency.base_currency, sizeof f.c.currency.base_currency, "GBP");
    f.c.currency.local_decimals = f.c.currency.value_decimals = 2;
    f.product("01", "P1");
    EXPECT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), t.result);
    if (t.result == 1) {
      // The last case raises the stock cost of 4 by the warehouse's 10 percent to 4.4. The selling
      // price stays 10, because only the cost follows the supplier rules.
      EXPECT_DOUBLE_EQ(f.c.line.line.cost, t.cost);
      EXPECT_DOUBLE_EQ(f.c.line.line.net_price, 10);
    } else {
      EXPECT_NE(company.capture().find(t.message), std::string::npos) << company.capture();
    }
  }
}

namespace {

// Reads a row with the extension tables of the given numbers, lets the
// caller change the extension and writes it back.
template <typename Row, typename Ext, typename Change>
void change_extension(int file, const char* key_text, std::initializer_list<int> tables, Change change) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  Row row{};
  Ext ext{};
  // The extension tables are selected before the read and again before the rewrite, so a selection
  // is not relied on to last beyond one call. Both calls must name the same tables, or the changed
  // fields would not go back to where they came from.
  for (const int table : tables) FXSelect(file, table);
  // The whole row and extension are read first, so the rewrite keeps every field the caller does
  // not touch. A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(FileReadx(file, 2, -1, "D", 1, key, 1, &row, &ext, 0, 0, sizeof ext), 1) << key_text;
  change(ext);
  for (const int table : tables) FXSelect(file, table);
  ASSERT_EQ(FileRewritex(file, 2, -1, &row, &ext, key, 0, sizeof ext), 1) << key_text;
  FileUnlock(file, 2);
}

}  // namespace

// A new stock or service line takes from its item's extension the excise
// and use codes of the matrices (Indian legal paper, with the customer's
// classes), the three regional tax texts (DA0512) and the tax-extension
// value in the order's currency (DA0483); an unchanged existing line keeps
// its codes and texts.
TEST(ProductSteps, NewLinesTakeTheTaxFiguresOfTheirItem) {
  // A matrix key is the item's type padded to ten characters followed by the customer's class. A
  // GOODS item sold to class ACC1 therefore finds "GOODS     ACC1" and takes excise code E1.
  std::string tables = std::string(product_tables) + R"(
table stockt.m
table stockxpg.m
table stockvc.m
table opservt.m
table opservpg.m
table opservvc.m
table ceexmat.m
row
key "GOODS     ACC1"
excise_code "E1"
row
key "LABOUR    ACC1"
excise_code "E2"
table ceusemat.m
row
key "RESALE    ACC1"
use_code "U1"
)";
  const std::string regime = "LEGALPAPER \"NONE\"";
  tables.replace(tables.find(regime), regime.size(), "LEGALPAPER \"INDIA\"");
  fixture::RunCompany company(tables, "product_steps_item_taxes", {"DA0512", "DA0483"});
  change_extension<stock_rec, stock_xstruct>(stock_file, "01P1                  ", {194, 480, 507},
                                             [](stock_xstruct& x) {
                                               set_row_text(x.excise_type, "GOODS");
                                               set_row_text(x.use_type, "RESALE");
                                               set_row_text(x.stanald, "NORTH");
                                               set_row_text(x.stanale, "CITY");
                                               set_row_text(x.stanalf, "ZONE1");
                                               x.assess_value = 6;
                                             });
  change_extension<opserv_rec, opserv_xstruct>(opserv_file, "FIT                 ", {195, 504, 510},
                                               [](opserv_xstruct& x) {
                                                 set_row_text(x.excise_type, "LABOUR");
                                                 set_row_text(x.svanald, "SOUTH");
                                                 x.assess_value = 3;
                                               });
  {
    SCOPED_TRACE("stock line in a currency at rate 2, operator /");
    LineFixture f;
    set_row_text(f.c.customer_ext.excise_type, "ACC1");
    set_row_text(f.c.customer_ext.use_type, "ACC1");
    set_row_text(f.c.currency.currency_code, "EUR");
    f.c.rate.rate = 2;
    f.c.rate.currency_operator[0] = '/';
    f.product("01", "P1");
    ASSERT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), 1);
    const opdet_xstruct& x = f.c.line.line_ext;
    EXPECT_EQ(text(x.excise_code, 4), "E1 ");
    EXPECT_EQ(text(x.use_code, 11), fit_text("U1", 10));
    EXPECT_EQ(text(x.dtanald, 12), fit_text("NORTH", 11));
    EXPECT_EQ(text(x.dtanale, 12), fit_text("CITY", 11));
    EXPECT_EQ(text(x.dtanalf, 12), fit_text("ZONE1", 11));
    // The item's value of 6 is converted like a price: operator / with rate 2 gives 6 * 2 = 12.
    EXPECT_DOUBLE_EQ(x.assess_value, 12);

    SCOPED_TRACE("the same line again keeps what it has");
    f.existing("01", "P1");
    // E9 and KEPT differ from what the item would supply, so taking the codes or texts again would
    // overwrite them visibly.
    set_row_text(f.c.line.line_ext.excise_code, "E9 ");
    set_row_text(f.c.line.line_ext.dtanald, "KEPT");
    ASSERT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), 1);
    EXPECT_EQ(text(f.c.line.line_ext.excise_code, 4), "E9 ");
    EXPECT_EQ(text(f.c.line.line_ext.dtanald, 12), "KEPT");
  }
  {
    SCOPED_TRACE("service line");
    LineFixture f;
    set_row_text(f.c.customer_ext.excise_type, "ACC1");
    f.product("  ", "FIT");
    ASSERT_EQ(linestep_service(&f.c.order, &f.c.line, &f.work), 1);
    const opdet_xstruct& x = f.c.line.line_ext;
    EXPECT_EQ(text(x.excise_code, 4), "E2 ");
    // Neither the service nor this customer has a use type, so no matrix row applies and the code
    // is blank-filled. The second regional text is blank for a similar reason: only the first was
    // set on the service.
    EXPECT_EQ(text(x.use_code, 11), std::string(10, ' '));
    EXPECT_EQ(text(x.dtanald, 12), fit_text("SOUTH", 11));
    EXPECT_EQ(text(x.dtanale, 12), std::string(11, ' '));
    // This fixture sets no currency, so the service's 3 is taken without conversion.
    EXPECT_DOUBLE_EQ(x.assess_value, 3);
  }
}

// With DA0432, order entry of a sales order warns of the customer's other
// open orders holding the product when "OPINTPDCHK" is "YES"; the line goes
// on. Other programs and the setting off do not search.
TEST(ProductSteps, OtherOpenOrdersOfTheProductAreWarnedOf) {
  struct Case {
    const char* name;
    const char* check;
    unsigned mode;
    const char* internal;
    bool warned;
  };
  const Case cases[] = {
      {"sales order entry", "YES", order_mode::sales_order | order_mode::allocates, "Y", true},
      {"customer not internal", "YES", order_mode::sales_order | order_mode::allocates, "N", false},
      {"setting off", "NO", order_mode::sales_order | order_mode::allocates, "Y", false},
      {"quotation", "YES", order_mode::sales_order | order_mode::quotation, "Y", false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // The other open order, ORD2, belongs to the same customer C1 and has three of P1 from
    // warehouse 01. The line being entered is on ORD1, so the search has to find a different
    // order.
    const std::string tables = std::string(product_tables) + "system OPINTPDCHK \"" + t.check + "\"\n" + R"(
table ophead.m
row
  0 "ORD2"
  22 "C1"
  338 "5"
table opdet.m
row
  order_no "ORD2"
  lineno "   1"
  16 "P"
  18 "01"
  22 "P1"
  66 "EACH"
  507 3.0
)";
    fixture::RunCompany company(tables, std::string("product_steps_open_orders_") + std::to_string(&t - cases),
                                {"DA0432"}, "<ENTER>\n");
    LineFixture f(t.mode);
    std::strcpy(f.c.currency.qty_format, "%12.2f");
    f.product("01", "P1");
    // The customer must also be marked internal: with "N" the same order and setting give no
    // warning.
    set_row_text(f.c.customer_ext.internal, t.internal);
    // The result is 1 in every case, so the warning informs the user without refusing the line.
    EXPECT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), 1);
    const std::string capture = company.capture();
    EXPECT_EQ(capture.find("Open order ORD2") != std::string::npos, t.warned) << capture;
  }
}

// With DA0432 a user whose product groups are checked may take a product of
// another group only where nothing is sold from it: sales orders (pick
// confirmation among them), invoices and credit notes refuse it, standard
// orders and quotations do not.
TEST(ProductSteps, ProductGroupsOfTheUserRestrictSalesDocumentsOnly) {
  // The restrictions are looked up for this user, so the name has to be in place before the checks
  // run and must match the user rows below.
  setenv("CYCLOR_USER", "TESTER", 1);
  std::string tables = std::string(product_tables) + R"(
system POFILESDD "po/"
table pouser.m
table pouserchk.m
table pouserpg.m
row
user_group "TESTER  FIX"
)";
  // P2 is in group SEAL while the user's only group row is "TESTER  FIX", the user padded to eight
  // characters and then the group. The product therefore lies outside the user's groups. The text
  // begins with the table heading because it replaces that heading in the shared tables.
  const std::string sealed = "table stock.m\nrow\n warehouse \"01\"\n product \"P2\"\n description \"Seal\"\n"
                             " unit \"EACH\"\n analysis_a \"SEAL\"\n selling_price 3.0\n";
  tables.replace(tables.find("table stock.m\n"), std::strlen("table stock.m\n"), sealed);
  struct Case {
    const char* name;
    unsigned mode;
    bool refused;
  };
  const Case cases[] = {
      {"sales order", order_mode::sales_order | order_mode::allocates, true},
      {"pick confirmation", order_mode::sales_order | order_mode::allocates | order_mode::pick_confirm, true},
      {"invoice", order_mode::direct_invoice | order_mode::invoice, true},
      {"credit note", order_mode::direct_invoice | order_mode::credit_note, true},
      {"standard order", order_mode::sales_order | order_mode::standard_order, false},
      {"quotation", order_mode::sales_order | order_mode::quotation, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(tables, std::string("product_steps_user_groups_") + std::to_string(&t - cases),
                                {"DA0432"}, "<ENTER>\n");
    pouser_rec user{};
    std::snprintf(user.user_id, sizeof user.user_id, "%-8.8s", "TESTER");
    pouser_xstruct checks{};
    // This mark turns the group check on for the user. It lives in the extension, so the extension
    // table is selected before the row is written.
    checks.prod_grp_check[0] = 'y';
    FXSelect(pouser_file, pouserchk_file);
    ASSERT_EQ(FileWritex(pouser_file, 2, -1, &user, &checks, 0, unsigned(pouser_size), unsigned(pouser_xstruct_size)),
              1);
    LineFixture f(t.mode);
    f.product("01", "P2");
    EXPECT_EQ(line_stock_checks(&f.c.order, &f.c.line, &f.work), t.refused ? 0 : 1);
    const std::string capture = company.capture();
    EXPECT_EQ(capture.find("You may not use product 01P2") != std::string::npos, t.refused) << capture;
  }
  // The variable belongs to the whole process, so it is removed to keep later tests from running
  // as this user.
  unsetenv("CYCLOR_USER");
}
