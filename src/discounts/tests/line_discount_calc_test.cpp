// The discount step of an order line through the charge engine: the
// discounts calculated and taken off the net prices, the stored discounts of
// an unchanged line kept, F8 recalculating, the stored discounts kept when
// the engine cannot tell them, and prices left alone when the quantity is 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/features.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/tests/scheme_company.h"
#include "src/discounts/charges/line_discount_calc.h"
#include "src/discounts/charges/disc_recalc.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/discounts/tests/discount_order.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "src/orderlines/price_steps/price_entry_step.h"
#include "platform/screen/forms.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

using scheme_company::Line;

// ORD1 line 1: 2 of A1 in warehouse 01 at 50; scheme S1 gives 10 % of
// quantity x list price.
scheme_company::Tables discount_tables(const std::string& stored_rows = "") {
  scheme_company::Tables tables = scheme_company::order_tables({{1, "01", "A1", 2, 50}});
  scheme_company::add_scheme(tables, {});
  tables["cerate.m"];
  tables["cgrepos.m"] += stored_rows;
  return tables;
}

struct Step : discount_order::Contexts {
  Step() {
    opdet_rec& line = c.line.line;
    line = scheme_company::line_of({1, "01", "A1", 2, 50});
    line.unit_qty_ordered = 2;
    line.net_price = line.unit_net_price = line.unit_list_price = 50;
  }
  bool run(int function_key, int got_key = fkey::none) {
    *Getfnkey() = function_key;
    *Getgotkey() = got_key;
    return line_discount_calc(&c.order, &c.line);
  }
};

// A stored discount of 4.00 of the line, as an earlier store left it.
std::string stored_discount() {
  return "row\nrepos_key1 \"YDISCOPORDORD1         1                          0001\"\n"
         "repos_key2 \"202506S1  0001S1  0001\"\nline_order \"L\"\ncharge_type \"AMT\"\ntran_curr_value 4.0\n";
}

}  // namespace

TEST(LineDiscountCalc, TheSchemeDiscountComesOffTheNetPricesAndIsStoredOnF9) {
  scheme_company::Company company(discount_tables(), "line_discount_f9");
  Step step;
  step.c.line.line.qty_ordered = 3;  // changed since stored: calculated afresh
  step.c.line.line.unit_qty_ordered = 3;
  EXPECT_TRUE(step.run(fkey::accept));
  const opdet_rec& line = step.c.line.line;
  EXPECT_NEAR(line.net_price, 45, 1e-9);  // 10 % of 150 over 3
  EXPECT_NEAR(line.unit_net_price, 45, 1e-9);
  EXPECT_EQ(line.abs_discount[0], 'Y');
  EXPECT_STREQ(line_price_texts(step.c.line).list_group[0], "5.00");
  EXPECT_EQ(disc_recalc_switch(-1), -1);
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].repos_key1), "YDISCOPORDORD1         1                          0001");
  EXPECT_NEAR(rows[0].trancurrval, 15, 1e-9);
}

// F9 while another user holds the line's stored discount: nothing is
// stored, the line keeps its prices, and the open document is failed.
TEST(LineDiscountCalc, AHeldStoredDiscountIsNotReplacedAndThePricesStay) {
  scheme_company::Company company(discount_tables(stored_discount()), "line_discount_held");
  Step step;
  opdet_rec& line = step.c.line.line;
  line.qty_ordered = line.unit_qty_ordered = 3;  // changed since stored: calculated afresh
  ASSERT_EQ(dbi_beginx(), 0);
  fixture::while_row_held_elsewhere(company.path() + "/ce/cgrepos.m",
                                    "YDISCOPORDORD1         1                          0001",
                                    [&] { EXPECT_FALSE(step.run(fkey::accept)); });
  EXPECT_DOUBLE_EQ(line.net_price, 50);
  EXPECT_DOUBLE_EQ(line.unit_net_price, 50);
  EXPECT_NE(line.abs_discount[0], 'Y');
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_EQ(dbi_commitx(), -1);
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 4, 1e-9);
}

TEST(LineDiscountCalc, AnUnchangedLineKeepsItsStoredDiscountsUnlessF8) {
  scheme_company::Company company(discount_tables(stored_discount()), "line_discount_kept");
  {
    Step step;  // as stored: 2 at 50
    step.run(fkey::none);
    EXPECT_NEAR(step.c.line.line.net_price, 48, 1e-9);  // the stored 4.00 over 2
  }
  {
    Step step;
    step.run(fkey::none, fkey::f8);  // recalculated: 10 % of 100
    EXPECT_NEAR(step.c.line.line.net_price, 45, 1e-9);
  }
  // Nothing was stored without F9.
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 4, 1e-9);
}

TEST(LineDiscountCalc, ACalculationThatMeetsAFailedTableKeepsTheStoredDiscounts) {
  scheme_company::Company company(discount_tables(stored_discount()), "line_discount_failed");
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(cgcrit_file)) + FileName(cgcrit_file)));
  Step step;
  step.run(fkey::accept, fkey::f8);
  EXPECT_NEAR(step.c.line.line.net_price, 48, 1e-9);  // the stored 4.00 over 2
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 4, 1e-9);
}

// One of the line's stored discounts cannot be read: the line is not priced
// from the others, and its document fails.
TEST(LineDiscountCalc, AStoredDiscountThatCannotBeReadFailsTheLine) {
  const std::string second = "row\nrepos_key1 \"YDISCOPORDORD1         1                          0002\"\n"
                             "repos_key2 \"202506S1  0001S1  0001\"\nline_order \"L\"\ncharge_type \"AMT\"\n"
                             "tran_curr_value 2.0\n";
  scheme_company::Company company(discount_tables(stored_discount() + second), "line_discount_unread");
  ASSERT_EQ(fixture::damage_rows(company.path() + "/ce/cgrepos.m",
                                 "WHERE k1 = CAST('YDISCOPORDORD1         1                          0002' AS BLOB)"),
            1);
  Step step;  // as stored: 2 at 50
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_FALSE(step.run(fkey::none));
  EXPECT_DOUBLE_EQ(step.c.line.line.net_price, 50);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_EQ(dbi_commitx(), -1);
}

TEST(LineDiscountCalc, PricesOfAZeroQuantityOrAZeroResult) {
  scheme_company::Company company(discount_tables(), "line_discount_zero");
  {
    Step step;
    opdet_rec& line = step.c.line.line;
    line.qty_ordered = line.unit_qty_ordered = 0;  // a division by 0 would write inf
    step.run(fkey::none);
    EXPECT_DOUBLE_EQ(line.net_price, 50);
    EXPECT_DOUBLE_EQ(line.unit_net_price, 50);
  }
  {
    // A net price of 5 less the 10 % of a list price of 50 rounds to 0 or
    // below it: the three prices are 0 and the text shows the list price.
    Step step;
    opdet_rec& line = step.c.line.line;
    line.qty_ordered = line.unit_qty_ordered = 1;
    line.net_price = line.unit_net_price = 5;
    step.run(fkey::none);
    EXPECT_DOUBLE_EQ(line.net_price, 0);
    EXPECT_DOUBLE_EQ(line.unit_net_price, 0);
    EXPECT_STREQ(line_price_texts(step.c.line).list_group[0], "50.00");
  }
  {
    // Priced per pricing unit at a factor of 0: no pricing quantity, so
    // the discount per pricing unit is 0 (never inf); the net prices still
    // fall by the discount of 20 over 4.
    Step step;
    step.c.order.list_unit_price = 1;
    opdet_rec& line = step.c.line.line;
    line.qty_ordered = line.unit_qty_ordered = 4;
    line.alt_conv_operator[0] = '/';
    line.alt_conv_factor = 0;
    step.run(fkey::none);
    EXPECT_DOUBLE_EQ(line.net_price, 45);
    EXPECT_DOUBLE_EQ(line.unit_net_price, 45);
    EXPECT_STREQ(line_price_texts(step.c.line).list_group[0], "0.00");
    EXPECT_STREQ(line_price_texts(step.c.line).list_group[1], "45.00");
  }
}

TEST(LineDiscountCalc, ANewLineTakesTheOrdersNextKey) {
  scheme_company::Company company(discount_tables(), "line_discount_new");
  Step step;
  opdet_rec& line = step.c.line.line;
  opdet_set_key(line, "ORD1", 0);
  step.run(fkey::none);
  EXPECT_EQ(opdet_key_of(line), opdet_key("ORD1", 2));  // after the stored line 1
  EXPECT_EQ(step.c.line.last_line, 1);
  EXPECT_NEAR(line.net_price, 45, 1e-9);  // a new line is always calculated
}

TEST(LineDiscountCalc, F4OpensTheManualDiscountWindowOverTheLinesDiscounts) {
  scheme_company::Tables tables = discount_tables();
  tables["slcust.m"];
  scheme_company::Company company(tables, "line_discount_f4");
  company.script("<F9>\n");
  Step step;
  step.c.line.line.qty_ordered = 3;  // changed since stored: worked out in the window
  step.c.line.line.unit_qty_ordered = 3;
  step.run(fkey::f4);
  EXPECT_NEAR(step.c.line.line.net_price, 45, 1e-9);  // 10 % of 150 over 3
  EXPECT_NE(company.capture().find("New price"), std::string::npos) << company.capture();
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);  // accepted with F9 in the window: stored
  EXPECT_NEAR(rows[0].trancurrval, 15, 1e-9);
}

// The price entry of a product line changed since its discounts were
// stored (3 of A1 at 50), with discount schemes on.
struct PriceEntry : Step {
  explicit PriceEntry(scheme_company::Company& company) {
    std::ofstream(company.file("features")) << "DA0514\n";
    features_reload();
    EXPECT_GE(openform("details"), 0);
    opdet_rec& line = c.line.line;
    set_row_text(line.line_type, "P");
    line.qty_ordered = line.unit_qty_ordered = 3;
    line.conv_factor = line.alt_conv_factor = 1;
    set_row_text(line.conv_operator, "*");
    set_row_text(line.alt_conv_operator, "*");
    std::snprintf(c.line.item_text + item_unit_offset, 7, "EACH  ");
    currency_ctx& money = c.currency;
    money.local_decimals = 2;
    std::strcpy(money.qty_format, "%20.2f");
    std::strcpy(money.qty2_format, "%20.2f");
    std::strcpy(money.value_field, "N20.2");
    std::strcpy(money.stock_value_field, "N20.2");
    std::strcpy(money.stock_value_format, "%20.2f");
    std::snprintf(line_price_texts(c.line).list_group[2], sizeof line_price_texts(c.line).list_group[2], "50.00");
    line_entry_state().price_entry = 1;
    line_entry_state().price_entry_behind = 0;
  }
  int enter() {
    stock_context work{};
    return linestep_price_entry(&c.order, &c.line, &work);
  }
};

// With discount schemes the price entry of a product line works the line's
// scheme discounts out again on F9, prices it from them and stores them.
TEST(LineDiscountCalc, ThePriceEntryRecalculatesTheSchemeDiscountOnF9) {
  scheme_company::Company company(discount_tables(), "line_discount_price_entry");
  company.script("<F9>\n");
  PriceEntry entry(company);
  EXPECT_EQ(entry.enter(), 1) << company.capture();
  EXPECT_NEAR(entry.c.line.line.net_price, 45, 1e-9);  // 10 % of 150 over 3
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 15, 1e-9);
}

// Discounts that cannot be stored on F9 (the stored one held by another
// user) keep the operator at the price: the line is not accepted.
TEST(LineDiscountCalc, ThePriceEntryStaysWhenTheDiscountsCannotBeStored) {
  scheme_company::Company company(discount_tables(stored_discount()), "line_discount_price_held");
  company.script("<F9>\n<F1>\n");
  PriceEntry entry(company);
  int result = 0;
  fixture::while_row_held_elsewhere(company.path() + "/ce/cgrepos.m",
                                    "YDISCOPORDORD1         1                          0001",
                                    [&] { result = entry.enter(); });
  EXPECT_EQ(result, -2) << company.capture();  // left with F1 after the refusal
  EXPECT_NE(fixture::run_log_text().find("CGRepCopyToMaster - Write failed"), std::string::npos);
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 4, 1e-9);
}
