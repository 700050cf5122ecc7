// The order discount window: the order's discounts worked out through the
// charge engine and stored on F9, reloaded and recalculated with F8, and
// nothing stored when they were neither or the engine could not tell them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/features.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/tests/scheme_company.h"
#include "src/discounts/charges/order_discount_calc.h"
#include "src/discounts/charges/disc_recalc.h"
#include "src/discounts/charges/discount_window_turns.h"
#include "src/discounts/charges/section_charges.h"
#include "src/discounts/tests/discount_order.h"
#include "tools/read_when_free.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/settings/company_answers.h"
#include "src/datafile/directory/table_directory.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

using discount_order::order_level_tables;

std::string stored_discount() {
  return std::string("row\nrepos_key1 \"") + CGRepKey('Y', "DISC", "OPORD", "ORD1", "0001") +
         "\"\nrepos_key2 \"202506S1  0001S1  0001\"\nline_order \"O\"\ncharge_type \"AMT\"\ntran_curr_value 4.0\n";
}

}  // namespace

TEST(OrderDiscountCalc, WorkedOutAndStoredOnF9) {
  scheme_company::Company company(order_level_tables(), "order_discount_f9");
  company.script("<F9>\n");
  disc_recalc_switch(0);
  discount_order::Contexts w;
  order_discount_calc(0, &w.c.order);
  EXPECT_NEAR(w.c.header.order_discount, -10, 1e-9);
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].repos_key1), CGRepKey('Y', "DISC", "OPORD", "ORD1", "0001"));
  EXPECT_NEAR(rows[0].trancurrval, 10, 1e-9);
  EXPECT_NE(company.capture().find("Order discounts 10.00"), std::string::npos) << company.capture();
  EXPECT_EQ(disc_recalc_switch(-1), 0);  // off on leaving
}

TEST(OrderDiscountCalc, ACalculationThatMeetsAFailedTableKeepsTheStoredDiscounts) {
  scheme_company::Company company(order_level_tables(stored_discount()), "order_discount_failed");
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(cgcrit_file)) + FileName(cgcrit_file)));
  company.script("<F9>\n");
  disc_recalc_switch(0);
  discount_order::Contexts w;
  order_discount_calc(0, &w.c.order);
  EXPECT_NEAR(w.c.header.order_discount, -4, 1e-9);
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 4, 1e-9);
  EXPECT_NE(fixture::run_log_text().find("The charges of ORD1 could not be calculated"), std::string::npos);
}

TEST(OrderDiscountCalc, ReloadedAndRecalculatedWithF8) {
  const struct {
    const char* keys;
    double discount, stored;
  } cases[] = {
      {"<F9>\n", -4, 4},             // reloaded only: nothing stored anew
      {"<F8>\n<F9>\n", -10, 10},     // recalculated and stored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    scheme_company::Company company(order_level_tables(stored_discount()), "order_discount_f8");
    company.script(c.keys);
    discount_order::Contexts w;
    order_discount_calc(1, &w.c.order);
    EXPECT_NEAR(w.c.header.order_discount, c.discount, 1e-9);
    const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].trancurrval, c.stored, 1e-9);
  }
}

// F9 while another user holds the stored discount: the new ones cannot
// replace it, so the order's change is failed and the stored row stays.
TEST(OrderDiscountCalc, AHeldStoredDiscountFailsTheOrdersChangeOnF9) {
  scheme_company::Company company(order_level_tables(stored_discount()), "order_discount_held");
  company.script("<F8>\n<F9>\n");
  discount_order::Contexts w;
  ASSERT_EQ(dbi_beginx(), 0);
  fixture::while_row_held_elsewhere(company.path() + "/ce/cgrepos.m", CGRepKey('Y', "DISC", "OPORD", "ORD1", "0001"),
                                    [&] { order_discount_calc(1, &w.c.order); });
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_EQ(dbi_commitx(), -1);
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 4, 1e-9);
}

// A stored discount that cannot be read: the window does not show or store
// the others, the order keeps its discount and its change fails.
TEST(OrderDiscountCalc, AStoredDiscountThatCannotBeReadFailsTheOrdersChange) {
  const std::string second = std::string("row\nrepos_key1 \"") + CGRepKey('Y', "DISC", "OPORD", "ORD1", "0002") +
                             "\"\nrepos_key2 \"202506S1  0001S1  0001\"\nline_order \"O\"\ncharge_type \"AMT\"\n"
                             "tran_curr_value 2.0\n";
  scheme_company::Company company(order_level_tables(stored_discount() + second), "order_discount_unread");
  ASSERT_EQ(fixture::damage_rows(company.path() + "/ce/cgrepos.m", std::string("WHERE k1 = CAST('") +
                                                                       CGRepKey('Y', "DISC", "OPORD", "ORD1", "0002") +
                                                                       "' AS BLOB)"),
            1);
  company.script("<F9>\n");
  discount_order::Contexts w;
  w.c.header.order_discount = -6;
  ASSERT_EQ(dbi_beginx(), 0);
  order_discount_calc(1, &w.c.order);
  EXPECT_DOUBLE_EQ(w.c.header.order_discount, -6);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_EQ(dbi_commitx(), -1);
}

// With its caller's turns the window waits with no transaction: the scheme
// row of the order that the calculation takes away (DA0514 with DA0864)
// stays free and on file meanwhile. F9 works the discounts out once more in
// the transaction begun again, which takes the scheme row away and stores
// the discounts, together.
TEST(OrderDiscountCalc, TheWindowWaitsWithNothingHeld) {
  scheme_company::Tables tables = order_level_tables();
  discount_order::add_scheme_row_of_the_order(tables);
  scheme_company::Company company(tables, "order_discount_unheld");
  discount_order::take_scheme_rows_away(company);
  fixture::ChildAtTerminal child([] {
    disc_recalc_switch(0);
    discount_order::Contexts w;
    set_row_text(w.c.header.order_no, "ORD1      ");  // as the key formats it
    if (dbi_beginx() < 0) return 10;
    bool begun = true;
    row_store_turns turns;
    turns.release = [] { dbi_abortx(); };
    turns.store_again = [&begun] { return begun = dbi_beginx() >= 0; };
    order_discount_calc(0, &w.c.order, &turns);
    if (!begun || !dbi_in_transaction()) return 11;
    if (dbi_commitx() < 0) return 12;
    if (std::fabs(w.c.header.order_discount + 10) > 1e-9) return 13;
    return 20;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("Order discounts 10.00"));
  const std::string path = company.file("op/opheadsc.m");
  opheadsc_rec meanwhile{};
  EXPECT_GE(fixture::read_locked_when_free(path, discount_order::scheme_row_key().c_str(), meanwhile), 0)
      << "the scheme row is free and on file while the window waits";
  EXPECT_DOUBLE_EQ(meanwhile.line_value, 77);
  child.type("\033[20~");  // F9
  EXPECT_EQ(child.exit_code(), 20);
  EXPECT_TRUE(fixture::rows_of<opheadsc_rec>(path).empty());
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 10, 1e-9);
}

// The turns the window takes: it is shown with the transaction rolled back
// and begins it again for a calculation, F4 and F9; the manual window waits
// with it rolled back too and begins it again for its own calculation. The
// window ends with it open and the accepted discounts stored in it.
TEST(OrderDiscountCalc, TheWindowsTurnsOfItsCallersTransaction) {
  const struct {
    const char* keys;
    int recalc_mode;
    int releases, begins;
    double stored;
  } cases[] = {
      {"<F9>\n", 0, 1, 1, 10},
      {"<F4>\n<F9>\n<F9>\n", 0, 2, 2, 10},  // the manual window accepted as worked out
      {"<F4>\n<F1>\n<F9>\n", 0, 2, 2, 4},   // abandoned: the stored discounts stay
      {"<F8>\n<F9>\n", 1, 2, 2, 10},
      {"<F9>\n", 1, 1, 1, 4},  // reloaded only: nothing stored anew
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + (c.recalc_mode ? " reloaded" : ""));
    scheme_company::Tables tables = order_level_tables(stored_discount());
    tables["slcust.m"] = "row\ncustomer \"C1\"\n";
    scheme_company::Company company(tables, "order_discount_turns");
    company.script(c.keys);
    disc_recalc_switch(0);
    discount_order::Contexts w;
    int releases = 0, begins = 0;
    row_store_turns turns;
    turns.release = [&] {
      ++releases;
      EXPECT_EQ(dbi_abortx(), 0);
    };
    turns.store_again = [&] {
      ++begins;
      return dbi_beginx() >= 0;
    };
    ASSERT_EQ(dbi_beginx(), 0);
    order_discount_calc(c.recalc_mode, &w.c.order, &turns);
    EXPECT_EQ(releases, c.releases);
    EXPECT_EQ(begins, c.begins);
    ASSERT_TRUE(dbi_in_transaction());
    EXPECT_EQ(dbi_commitx(), 0) << (dbi_failedx() ? dbi_failedx() : "");
    const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].trancurrval, c.stored, 1e-9);
  }
}

// The calculations kept and worked out again at each begin: asking nobody
// (their messages were told the first time), with those a calculation of
// the whole order replaces dropped, and those abandoned with the manual
// window (from the count kept when it opened) dropped too.
TEST(DiscountWindowTurns, WhatIsWorkedOutAgainAndHow) {
  int begins = 0;
  row_store_turns caller;
  caller.release = [] {};
  caller.store_again = [&] { return ++begins, true; };
  std::string worked;  // each calculation's letter, upper case when an operator was at hand
  const auto calculation = [&](char letter) {
    return [&worked, letter](LinkedList*) {
      worked += run_attended() ? static_cast<char>(letter - 'a' + 'A') : letter;
    };
  };
  const bool attended = run_attended();
  set_run_attended(true);
  {
    discount_window_turns turns(&caller);
    LinkedList* list = CGCreateRepList();
    EXPECT_TRUE(turns.calculate(list, calculation('a')));  // held on entry
    turns.release();
    EXPECT_TRUE(turns.calculate(list, calculation('b')));
    EXPECT_EQ(worked, "AaB");
    const std::size_t on_opening = turns.kept();
    turns.release();
    EXPECT_TRUE(turns.calculate(list, calculation('c')));
    turns.abandon_since(on_opening);
    EXPECT_TRUE(turns.hold());
    EXPECT_EQ(worked, "AaBabCab");
    turns.release();
    EXPECT_TRUE(turns.calculate(list, calculation('d'), true));
    turns.release();
    EXPECT_TRUE(turns.hold());
    EXPECT_EQ(worked, "AaBabCabDd");
    EXPECT_EQ(begins, 5);
    EXPECT_TRUE(run_attended());
    CGFreeRepList(list);
  }
  set_run_attended(attended);
}
