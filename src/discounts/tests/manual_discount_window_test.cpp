// The manual discount window: the rows shown with the price after each
// discount, paging, a manual discount added (F4, F8) and worked out through
// the charge engine (its stored rows when the engine cannot tell them), a
// manual amount changed on its rule (F11), and the refusals of a row that
// is not manual.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/features.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/tests/scheme_company.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/list/linked_list.h"
#include "src/discounts/charges/manual_discount_window.h"
#include "src/discounts/charges/order_discount_calc.h"
#include "src/discounts/charges/disc_recalc.h"
#include "src/discounts/tests/discount_order.h"
#include "src/datafile/access/row_access.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/charges/charge_rows.h"
#include "src/datafile/settings/company_answers.h"
#include "src/discounts/charges/section_charges.h"
#include "tools/child_at_terminal.h"
#include "tools/read_when_free.h"
#include "tools/test_rows.h"

namespace {

// Order ORD1 (goods 100) with scheme S1, 10 % of 100, and the manual
// order-level scheme M1, 5 % of 100 unless the operator says otherwise; M1 is
// in no scheme group (a manual scheme is only applied when chosen).
scheme_company::Tables window_tables() {
  scheme_company::Tables tables = scheme_company::order_tables({{1, "01", "A1", 2, 50}});
  scheme_company::Scheme automatic;
  automatic.criteria = "";
  automatic.formula = "100";
  scheme_company::add_scheme(tables, automatic);
  scheme_company::Scheme manual = automatic;
  manual.code = "M1";
  manual.priority = "M";
  manual.rate_code = "A5";  // before R10: a read of R10 never meets its rows
  manual.rate_value = "5";
  scheme_company::add_scheme(tables, manual);
  std::string& groups = tables["cggrpsch.m"];
  groups.erase(groups.find("row\ngroup_name \"SPIL\"\nmember \"M1\""));
  std::string& headers = tables["cgchgsch.m"];
  for (std::size_t at; (at = headers.find("level \"L\"")) != std::string::npos;) headers.replace(at, 9, "level \"O\"");
  for (const char* table : {"cerate.m", "opdeth.m", "stock.m", "cgrepos.m", "slcust.m"}) tables[table];
  return tables;
}

cgrepos_rec discount_row(int sequence, const char* scheme, double value, const char* type = "AMT") {
  cgrepos_rec row{};
  manual_disc_row_init(&row, "ORD1", "O", scheme);
  std::memcpy(row.repos_key1 + cg_repos_prefix_length, CGRepSequenceText(sequence), 4);
  std::snprintf(row.chg_type, sizeof row.chg_type, "%s", type);
  row.trancurrval = value;
  return row;
}

struct Window : discount_order::Contexts {
  LinkedList* list = CGCreateRepList();
  Window() {
    c.line.line = scheme_company::line_of({1, "01", "A1", 2, 50});
    c.line.line.unit_list_price = 50;
    c.line.line.unit_qty_ordered = 2;
  }
  ~Window() { CGFreeRepList(list); }
  void add(const cgrepos_rec& row) { list_write(list, &row); }
  int run(const char* level, int reload = 0) {
    return manual_discount_window(&c.header, &c.line.line, list, c.order.mode, 100, level, reload);
  }
  std::vector<cgrepos_rec> rows() const {
    std::vector<cgrepos_rec> out;
    CGRepListEach(list, 0, "", [&](const cgrepos_rec& row) { return out.push_back(row), true; });
    return out;
  }
};

// M1's rate row made unreadable, as a damaged row is.
void damage_manual_rate(const scheme_company::Company& company) {
  EXPECT_EQ(fixture::damage_rows(company.file("ce/cgratdet.m"), "WHERE k1 = CAST('A5          0001' AS BLOB)"), 1);
}

std::string scheme_of(const cgrepos_rec& row) { return std::string(row.repos_key2 + 6, 8); }
std::string sequence_of(const cgrepos_rec& row) { return std::string(row.repos_key1 + cg_repos_prefix_length, 4); }

// The screen of the n-th wait (from 1) of a capture.
std::string wait_screen(const std::string& capture, int n) {
  const std::string mark = "--- wait " + std::to_string(n) + ":";
  const std::size_t at = capture.find(mark);
  if (at == std::string::npos) return "";
  const std::size_t end = capture.find("--- ", at + mark.size());
  return capture.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

TEST(ManualDiscountWindow, RowsPagesAndTheOrderDiscount) {
  const struct {
    const char* level;
    double order_discount;  // the header's afterwards
  } cases[] = {{"O", -11}, {"L", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    scheme_company::Company company(window_tables(), "manual_window_rows");
    company.script("<F6>\n<F6>\n<F9>\n");
    Window w;
    w.add(discount_row(1, "S1", 4));
    w.add(discount_row(2, "S1", 0, "FOC"));  // free goods: shown, keeps its price
    w.add(discount_row(3, "S1", 0));         // nothing and not free: not shown
    for (int n = 4; n <= 10; ++n) w.add(discount_row(n, "S1", 1));
    disc_recalc_switch(1);  // as worked out: shown as they stand
    EXPECT_EQ(w.run(c.level), fkey::accept);
    EXPECT_NEAR(w.c.header.order_discount, c.order_discount, 1e-9);
    EXPECT_EQ(w.rows().size(), 10u);
    const std::string capture = company.capture();
    const std::string first = wait_screen(capture, 1), second = wait_screen(capture, 2),
                      again = wait_screen(capture, 3);
    EXPECT_NE(first.find("Free"), std::string::npos) << first;
    EXPECT_NE(first.find("96.00"), std::string::npos) << first;  // 100 less 4, after the free goods too
    EXPECT_EQ(first.find("89.00"), std::string::npos) << first;  // the ninth row is on the next page
    EXPECT_NE(second.find("89.00"), std::string::npos) << second;
    EXPECT_NE(again.find("Free"), std::string::npos) << again;  // F6 past the last page: the first again
  }
}

TEST(ManualDiscountWindow, F4OnAnEmptyListAddsTheChosenManualScheme) {
  scheme_company::Company company(window_tables(), "manual_window_add");
  // The window, the manual schemes of order level (F9 takes M1), the window.
  company.script("<F4>\n<F9>\n<F9>\n");
  Window w;
  disc_recalc_switch(0);
  CGClearRepList(w.list);
  // An empty list is worked out first from the option's schemes (S1).
  EXPECT_EQ(w.run("O"), fkey::accept);
  const std::vector<cgrepos_rec> rows = w.rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(sequence_of(rows[0]), "0001");
  EXPECT_EQ(scheme_of(rows[0]).substr(0, 4), "S1  ");
  EXPECT_EQ(scheme_of(rows[1]).substr(0, 4), "M1  ");  // added after the current row
  EXPECT_NEAR(rows[1].trancurrval, 5, 1e-9);           // worked out by the engine: 5 % of 100
  EXPECT_NEAR(w.c.header.order_discount, -15, 1e-9);
}

TEST(ManualDiscountWindow, InsertAtAPositionRenumbersTheRowsAfterIt) {
  const struct {
    int position;
    std::vector<std::string> schemes;  // in sequence order
  } cases[] = {
      {1, {"M1  M1  ", "S1  0001", "S2  0001"}},  // F8 on the first row
      {2, {"S1  0001", "M1  M1  ", "S2  0001"}},  // F4 on the first row
      {3, {"S1  0001", "S2  0001", "M1  M1  "}},  // F4 on the last row: a copy of the last
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    scheme_company::Company company(window_tables(), "manual_window_insert");
    company.script("<F9>\n");
    Window w;
    cgrepos_rec first = discount_row(1, "S1", 4), second = discount_row(2, "S2", 3);
    std::memcpy(first.repos_key2 + 10, "0001", 4);
    std::memcpy(second.repos_key2 + 10, "0001", 4);
    std::snprintf(second.rateval, sizeof second.rateval, "%20.2f", 3.0);
    w.add(first);
    w.add(second);
    EXPECT_EQ(manual_disc_insert(w.list, c.position, "O", "ORD1"), -1);
    const std::vector<cgrepos_rec> rows = w.rows();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t n = 0; n < rows.size(); ++n) {
      EXPECT_EQ(sequence_of(rows[n]), std::string(CGRepSequenceText(static_cast<int>(n) + 1)));
      EXPECT_EQ(scheme_of(rows[n]), c.schemes[n]);
      if (scheme_of(rows[n]) == "M1  M1  ") {
        EXPECT_EQ(rows[n].rateval[0], '\0');  // the scheme's own rate
      }
    }
  }
}

// Stored rows numbered with a gap (0001, 0003): F4 on the last row adds the
// manual discount after it, not onto the number the last row holds.
TEST(ManualDiscountWindow, F4OnTheLastOfGappedRowsKeepsTheManualDiscount) {
  scheme_company::Company company(window_tables(), "manual_window_gap");
  company.script("<F9>\n");
  Window w;
  w.add(discount_row(1, "S1", 4));
  w.add(discount_row(3, "S2", 3));
  EXPECT_EQ(manual_disc_insert(w.list, 3, "O", "ORD1"), -1);
  const std::vector<cgrepos_rec> rows = w.rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(scheme_of(rows[0]).substr(0, 4), "S1  ");
  EXPECT_EQ(scheme_of(rows[1]).substr(0, 4), "S2  ");
  EXPECT_EQ(sequence_of(rows[1]), "0003");
  EXPECT_EQ(scheme_of(rows[2]), "M1  M1  ");
  EXPECT_EQ(sequence_of(rows[2]), "0004");
}

// F2 on a manual discount lists the schemes of its level, and F9 puts the
// chosen one in the discount's place; the discounts are worked out again.
TEST(ManualDiscountWindow, F2ReplacesAManualDiscountsSchemeByOneOfItsLevel) {
  scheme_company::Company company(window_tables(), "manual_window_replace");
  // F2 on the M1 row: the browse from M1, down to S1, F9; then the window.
  company.script("<F2>\n<DOWN>\n<F9>\n<F9>\n");
  Window w;
  cgrepos_rec manual = discount_row(1, "M1", 5);
  std::memcpy(manual.repos_key2 + 10, "0001", 4);
  w.add(manual);
  disc_recalc_switch(1);
  EXPECT_EQ(w.run("O"), fkey::accept);
  const std::vector<cgrepos_rec> rows = w.rows();
  ASSERT_EQ(rows.size(), 1u) << company.capture();
  EXPECT_EQ(scheme_of(rows[0]).substr(0, 4), "S1  ") << company.capture();
  EXPECT_NEAR(rows[0].trancurrval, 10, 1e-9);
  EXPECT_NEAR(w.c.header.order_discount, -10, 1e-9);
}

TEST(ManualDiscountWindow, F11ChangesAManualAmountAndNotAnAutomaticScheme) {
  scheme_company::Company company(window_tables(), "manual_window_rule");
  // F2 and F11 on the automatic S1 row; down to M1: F11, its amount 7, F9.
  company.script("<F2>\n<ENTER>\n<DOWN>\n<F11>\n<CLEAR>7<F9>\n<F9>\n");
  Window w;
  w.add(discount_row(1, "S1", 10));
  cgrepos_rec manual = discount_row(2, "M1", 5);
  std::snprintf(manual.rateval, sizeof manual.rateval, "%20.2f", 5.0);
  std::snprintf(manual.ratequal, sizeof manual.ratequal, "PERCENTAGE");
  std::memcpy(manual.repos_key2 + 10, "0001", 4);
  w.add(manual);
  disc_recalc_switch(1);
  EXPECT_EQ(w.run("O"), fkey::accept);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Only a manual discount can be changed"), std::string::npos) << capture;
  const std::vector<cgrepos_rec> rows = w.rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0].trancurrval, 10, 1e-9);
  EXPECT_NEAR(rows[1].trancurrval, 7, 1e-9);  // worked out again at 7 %
  EXPECT_NEAR(w.c.header.order_discount, -17, 1e-9);
}

TEST(ManualDiscountWindow, AbandonedTheStoredDiscountsAreLoadedAgain) {
  scheme_company::Tables tables = window_tables();
  tables["cgrepos.m"] = std::string("row\nrepos_key1 \"") + CGRepKey('Y', "DISC", "OPORD", "ORD1", "0001") +
                        "\"\nrepos_key2 \"202506S1  0001S1  0001\"\nline_order \"O\"\ncharge_type \"AMT\"\n"
                        "tran_curr_value 4.0\n";
  scheme_company::Company company(tables, "manual_window_abandon");
  company.script("<F1>\n");
  Window w;
  w.add(discount_row(1, "S1", 9));
  disc_recalc_switch(1);
  EXPECT_EQ(w.run("O", 1), fkey::abandon);
  const std::vector<cgrepos_rec> rows = w.rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 4, 1e-9);
}

// A customer table that fails ends the run, naming it: the discounts are not
// worked out as though the order had no customer (no currency).
TEST(ManualDiscountWindow, AFailedCustomerTableEndsTheRun) {
  EXPECT_EXIT(
      {
        scheme_company::Company company(window_tables(), "manual_window_customer_failed");
        company.script("<F9>\n");
        Window w;
        slcust_rec customer{};
        char key[121] = "C1";
        (void)FileRead(slcust_file_no, 1, "D", 1, key, 0, &customer, 0);  // the table open before it fails
        const std::string path = std::string(FilePrefix(slcust_file_no)) + FileName(slcust_file_no);
        if (!fixture::damage_table(path)) std::exit(9);
        disc_recalc_switch(0);
        w.run("O");
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "slcust|customer");
}

TEST(ManualDiscountWindow, ACalculationThatMeetsAFailedTableShowsTheStoredDiscounts) {
  scheme_company::Tables tables = window_tables();
  tables["cgrepos.m"] = std::string("row\nrepos_key1 \"") + CGRepKey('Y', "DISC", "OPORD", "ORD1", "0001") +
                        "\"\nrepos_key2 \"202506S1  0001S1  0001\"\nline_order \"O\"\ncharge_type \"AMT\"\n"
                        "tran_curr_value 4.0\n";
  scheme_company::Company company(tables, "manual_window_failed");
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(cgcrit_file)) + FileName(cgcrit_file)));
  company.script("<F9>\n");
  Window w;
  disc_recalc_switch(0);
  EXPECT_EQ(w.run("O"), fkey::accept);
  const std::vector<cgrepos_rec> rows = w.rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 4, 1e-9);
  EXPECT_NEAR(w.c.header.order_discount, -4, 1e-9);
}

TEST(ManualDiscountWindow, TheOrderDiscountWindowOpensItWithF4) {
  scheme_company::Company company(window_tables(), "manual_window_order");
  // The order window, the manual window (F4 adds M1 after S1, F9), the
  // order window stores them.
  company.script("<F4>\n<F4>\n<F9>\n<F9>\n<F9>\n");
  disc_recalc_switch(0);
  discount_order::Contexts w;
  order_discount_calc(0, &w.c.order);
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0].trancurrval, 10, 1e-9);
  EXPECT_NEAR(rows[1].trancurrval, 5, 1e-9);
  EXPECT_NEAR(w.c.header.order_discount, -15, 1e-9);
}

TEST(ManualDiscountWindow, AnEnquiryOnlyShowsTheDiscounts) {
  scheme_company::Company company(window_tables(), "manual_window_enquiry");
  company.script("<F4>\n<F2>\n<F9>\n");  // adding or changing is refused
  Window w;
  w.add(discount_row(1, "S1", 4));
  disc_recalc_switch(1);
  EXPECT_EQ(w.run("E"), fkey::accept);
  EXPECT_EQ(w.rows().size(), 1u);
  EXPECT_DOUBLE_EQ(w.c.header.order_discount, 0);  // an enquiry leaves the order alone
  EXPECT_NE(company.capture().find("F1 Abandon  F9 Accept  F11 Rule"), std::string::npos) << company.capture();
}

// Opened from the order discount window with its caller's turns, the manual
// window and its scheme look-up wait with no transaction: the scheme row of
// the order that the order's calculation takes away (DA0514 with DA0864)
// stays free and on file meanwhile. F9 of the order window works both
// calculations out once more in the transaction begun again, which takes
// the scheme row away and stores the discounts as the manual window left
// them.
TEST(ManualDiscountWindow, OpenedWithTheOrdersTurnsItWaitsWithNothingHeld) {
  scheme_company::Tables tables = window_tables();
  discount_order::add_scheme_row_of_the_order(tables);
  scheme_company::Company company(tables, "manual_window_unheld");
  discount_order::take_scheme_rows_away(company);
  fixture::ChildAtTerminal child([] {
    disc_recalc_switch(0);
    discount_order::Contexts w;
    set_row_text(w.c.header.order_no, "ORD1      ");  // as the key formats it
    if (dbi_beginx() < 0) return 10;
    return order_discount_calc_in_turns(0, &w.c.order) && dbi_in_transaction() && dbi_commitx() >= 0 ? 20 : 11;
  });
  ASSERT_TRUE(child.started());
  const std::string scheme_rows = company.file("op/opheadsc.m");
  const std::string key = discount_order::scheme_row_key();
  const auto free_and_on_file = [&](const char* waiting) {
    SCOPED_TRACE(waiting);
    opheadsc_rec meanwhile{};
    EXPECT_GE(fixture::read_locked_when_free(scheme_rows, key.c_str(), meanwhile), 0);
    EXPECT_DOUBLE_EQ(meanwhile.line_value, 77);
  };
  ASSERT_TRUE(child.shows("Order discounts 10.00"));
  free_and_on_file("the order window");
  child.type("\033OS");  // F4: the manual window (the goods of these totals are none)
  ASSERT_TRUE(child.shows("-10.00"));
  free_and_on_file("the manual window");
  child.type("\033OS");  // F4: a manual discount after S1, from the scheme look-up
  ASSERT_TRUE(child.shows("M1"));
  free_and_on_file("the scheme look-up");
  child.type("\033[20~");  // F9 takes M1
  ASSERT_TRUE(child.shows("-15.00"));
  free_and_on_file("the manual window worked out again");
  child.type("\033[20~");  // F9 of the manual window
  ASSERT_TRUE(child.shows("Order discounts 15.00"));
  child.type("\033[20~");  // F9 of the order window
  EXPECT_EQ(child.exit_code(), 20);
  EXPECT_TRUE(fixture::rows_of<opheadsc_rec>(scheme_rows).empty());
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(scheme_of(rows[0]).substr(0, 4), "S1  ");
  EXPECT_NEAR(rows[0].trancurrval, 10, 1e-9);
  EXPECT_EQ(scheme_of(rows[1]).substr(0, 4), "M1  ");
  EXPECT_NEAR(rows[1].trancurrval, 5, 1e-9);
}

// What the order window stores after the manual window, in the transaction
// begun again for its F9: the discounts as the manual window left them;
// when a rate changed while the windows waited (another user, just before
// that transaction begins), the total worked out again, shown and stored;
// nothing anew once the manual window was abandoned, and nothing of what
// was worked out there worked out again (M1's rate, unreadable by then,
// is not read). A look-up left with nothing chosen works nothing out.
TEST(ManualDiscountWindow, TheOrderWindowStoresWhatTheManualWindowLeft) {
  enum class meanwhile { nothing, s1_rate_raised, m1_rate_unreadable };  // before the third begin
  const struct {
    const char* name;
    const char* keys;  // order window, manual window, look-up, ...
    meanwhile change;
    const char* shown;  // at the order window's last wait
    int begins;         // F4, a discount chosen and worked out, each F9 of the order window
    std::vector<std::pair<std::string, double>> stored;
  } cases[] = {
      {"as left", "<F4>\n<F4>\n<F9>\n<F9>\n<F9>\n", meanwhile::nothing, "Order discounts 15.00", 3,
       {{"S1  ", 10}, {"M1  ", 5}}},
      {"rate changed meanwhile", "<F4>\n<F4>\n<F9>\n<F9>\n<F9>\n<F9>\n", meanwhile::s1_rate_raised,
       "Order discounts 25.00", 4, {{"S1  ", 20}, {"M1  ", 5}}},
      {"abandoned", "<F4>\n<F4>\n<F9>\n<F1>\n<F9>\n", meanwhile::m1_rate_unreadable, "Order discounts 0.00", 3,
       {}},
      {"look-up left", "<F4>\n<F4>\n<F1>\n<F9>\n<F9>\n", meanwhile::nothing, "Order discounts 10.00", 2,
       {{"S1  ", 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scheme_company::Tables tables = window_tables();
    tables["slcust.m"] = "row\ncustomer \"C1\"\n";
    scheme_company::Company company(tables, "manual_window_stored");
    company.script(c.keys);
    disc_recalc_switch(0);
    discount_order::Contexts w;
    int begins = 0;
    row_store_turns turns;
    turns.release = [] { EXPECT_EQ(dbi_abortx(), 0); };
    turns.store_again = [&] {
      if (++begins == 3 && c.change == meanwhile::s1_rate_raised) {
        const int handle = dbi_open(company.file("ce/cgratdet.m").c_str(), 2, 0, 0);
        char rate_key[121];
        std::snprintf(rate_key, sizeof rate_key, "%-12.12s%s", "R10", "0001");
        cgratdet_rec rate{};
        EXPECT_GE(dbi_read(handle, readmode::exact, rate_key, 1, lockflag::lock, &rate, sizeof rate), 0);
        std::memset(rate.rate_value, 0, sizeof rate.rate_value);
        std::memcpy(rate.rate_value, "20", 2);
        EXPECT_GE(dbi_rewrt(handle, &rate, sizeof rate, 0), 0);
        dbi_close(handle, 0);
      }
      if (begins == 3 && c.change == meanwhile::m1_rate_unreadable) {
        damage_manual_rate(company);
      }
      return dbi_beginx() >= 0;
    };
    const std::size_t logged = fixture::run_log_text().size();
    ASSERT_EQ(dbi_beginx(), 0);
    order_discount_calc(0, &w.c.order, &turns);
    EXPECT_EQ(begins, c.begins);
    ASSERT_TRUE(dbi_in_transaction());
    EXPECT_EQ(dbi_commitx(), 0) << (dbi_failedx() ? dbi_failedx() : "");
    EXPECT_EQ(fixture::run_log_text().find("could not be", logged), std::string::npos) << fixture::run_log_text();
    const std::string capture = company.capture();
    const std::size_t last = capture.rfind("--- wait ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(capture.find(c.shown, last), std::string::npos) << capture.substr(last);
    const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
    ASSERT_EQ(rows.size(), c.stored.size());
    for (std::size_t n = 0; n < rows.size(); ++n) {
      EXPECT_EQ(scheme_of(rows[n]).substr(0, 4), c.stored[n].first);
      EXPECT_NEAR(rows[n].trancurrval, c.stored[n].second, 1e-9);
    }
  }
}

// A calculation of the whole order after the manual window's (F8) takes
// every scheme row of the order away first with DA0514 and DA0864: the
// manual window's calculation is not worked out again from then on (M1's
// rate, unreadable by then, is not read) and F8's discounts are stored.
// Otherwise its scheme rows stay with the later ones', and it is worked out
// again at each begin (the unreadable rate then fails the change).
TEST(ManualDiscountWindow, ACalculationOfTheWholeOrderDropsTheOnesBeforeIt) {
  const struct {
    const char* features;
    bool manual_worked_again;
  } cases[] = {{"DA0514\n", true}, {"DA0514\nDA0864\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.features);
    scheme_company::Tables tables = window_tables();
    tables["slcust.m"] = "row\ncustomer \"C1\"\n";
    tables["opheadsc.m"];
    scheme_company::Company company(tables, "manual_window_replaced");
    std::ofstream(company.file("features")) << c.features;
    features_reload();
    ForgetFeatureAnswers();
    company.script("<F4>\n<F4>\n<F9>\n<F9>\n<F8>\n<F9>\n");  // M1 added in the manual window, then F8
    discount_order::Contexts w;
    int begins = 0;
    row_store_turns turns;
    turns.release = [] { EXPECT_EQ(dbi_abortx(), 0); };
    turns.store_again = [&] {
      if (++begins == 3) {  // F8
        damage_manual_rate(company);
      }
      return dbi_beginx() >= 0;
    };
    const std::size_t logged = fixture::run_log_text().size();
    ASSERT_EQ(dbi_beginx(), 0);
    order_discount_calc(1, &w.c.order, &turns);
    EXPECT_EQ(begins, 4);
    ASSERT_TRUE(dbi_in_transaction());
    EXPECT_EQ(dbi_commitx(), c.manual_worked_again ? -1 : 0);
    EXPECT_EQ(fixture::run_log_text().find("cgratdet.m could not be read", logged) != std::string::npos,
              c.manual_worked_again)
        << fixture::run_log_text().substr(logged);
    const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
    if (c.manual_worked_again) {
      EXPECT_TRUE(rows.empty());
      continue;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(scheme_of(rows[0]).substr(0, 4), "S1  ");
    EXPECT_NEAR(rows[0].trancurrval, 10, 1e-9);
  }
}

// A transaction that cannot be begun again for the manual window's own
// calculation ends both windows there: nothing is stored, no transaction
// stands, and neither window waits again.
TEST(ManualDiscountWindow, NotBegunAgainForItsCalculationItEndsTheChange) {
  scheme_company::Tables tables = window_tables();
  tables["slcust.m"] = "row\ncustomer \"C1\"\n";
  scheme_company::Company company(tables, "manual_window_not_begun");
  company.script("<F4>\n<F4>\n<F9>\n<F9>\n<F9>\n");
  disc_recalc_switch(0);
  discount_order::Contexts w;
  int begins = 0;
  row_store_turns turns;
  turns.release = [] { EXPECT_EQ(dbi_abortx(), 0); };
  turns.store_again = [&] { return ++begins == 1 && dbi_beginx() >= 0; };  // F4 only
  ASSERT_EQ(dbi_beginx(), 0);
  order_discount_calc(0, &w.c.order, &turns);
  EXPECT_EQ(begins, 2);
  EXPECT_FALSE(dbi_in_transaction());
  EXPECT_TRUE(discount_order::stored_rows(company.path()).empty());
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("--- wait 3:"), std::string::npos) << capture;  // the look-up
  EXPECT_EQ(capture.find("--- wait 4:"), std::string::npos) << capture;
}
