// Last prices: the customer product information row created silently, the
// oldest price dropped at the limit, the discount kinds, the lines that
// never get one, and the count of prices held.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/customer_product_info.h"
#include "src/discounts/prices/customer_info.h"
#include "src/discounts/prices/last_price_table.h"
#include "src/discounts/prices/last_prices.h"
#include "src/salesledger/customer_product_lock.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The two settings come from the arguments, so a test can switch last prices off or change the
// default number to hold. WIDGET in warehouse 01 and customer C1 are the one product and customer
// that exist at the start; tables named without a row begin empty. The helpers below build their
// rows for this same pair.
std::string last_prices_company_text(const char* keep, const char* default_count) {
  return std::string("system OPLASTPR \"") + keep + "\"\nsystem OPDEFPRICE \"" + default_count +
         "\"\n"
         "table stock.m\nrow\n warehouse \"01\"\n product \"WIDGET\"\n unit \"EACH\"\n"
         "table slcust.m\nrow\n customer \"C1\"\n name \"First customer\"\n"
         "table opcustin.m\ntable oplastpr.m\ntable opdet.m\ntable ophead.m\n";
}

// Fixes the run's time at 10:00 plus the minutes given.
struct Clock {
  // The minutes go in as two digits, so they must stay within 0 to 59 to make a real time; 2 gives
  // 10:02:00.
  explicit Clock(int minutes) {
    char now[32];
    std::snprintf(now, sizeof now, "2026-03-02 10:%02d:00", minutes);
    setenv("CYCLOR_NOW", now, 1);
  }
  // Removes the variable rather than putting an earlier value back, so two clocks must not
  // overlap: the end of one would also end the other's time.
  ~Clock() { unsetenv("CYCLOR_NOW"); }
};

ophead_rec order_header() {
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, "ORD1");
  set_row_text(header.customer, "C1");
  return header;
}

// The line number doubles as the despatched quantity, so a stored price shows which line it came
// from. The prices fit together: 10 % off a list price of 10 is the net price of 9.
opdet_rec widget_line(int number, char type = 'P') {
  opdet_rec line = opdet_new();
  opdet_set_key(line, "ORD1", number);
  line.line_type[0] = type;
  std::memcpy(line.warehouse, "01", 2);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "WIDGET");
  line.qty_despatched = number;
  line.list_price = 10;
  line.net_price = 9;
  line.discount = 10;
  return line;
}

std::vector<oplastpr_rec> last_prices(const fixture::RunCompany& company) {
  return fixture::rows_of<oplastpr_rec>(company.file("op/oplastpr.m"));
}

std::vector<opcustin_rec> last_prices_information(const fixture::RunCompany& company) {
  return fixture::rows_of<opcustin_rec>(company.file("op/opcustin.m"));
}

}  // namespace

TEST(LastPrices, TheFourthLineOfAPairDropsTheOldest) {
  const fixture::RunCompany company(last_prices_company_text("YES", "3"), "last_prices_limit");
  EXPECT_EQ(customer_info("A", "C1", "WIDGET"), 1);
  std::vector<opcustin_rec> info = last_prices_information(company);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_DOUBLE_EQ(info[0].prices_to_hold, 3);
  EXPECT_DOUBLE_EQ(info[0].prices_held, 0);
  EXPECT_EQ(std::string(info[0].customer_product), std::string(20, ' '));  // key part, blank-padded

  const ophead_rec header = order_header();
  for (int number = 1; number <= 4; ++number) {
    const Clock clock(number);
    EXPECT_EQ(last_price_update(header, widget_line(number)), 1);
  }
  const std::vector<oplastpr_rec> prices = last_prices(company);
  ASSERT_EQ(prices.size(), 3u);
  // The first 14 characters of the key are the order number and the line number set to the right,
  // so the rows are expected in the line order 2, 3, 4.
  const char* kept[] = {"ORD1         2", "ORD1         3", "ORD1         4"};
  for (std::size_t i = 0; i < prices.size(); ++i) {
    EXPECT_EQ(std::string(prices[i].line_key, 14), kept[i]);
    EXPECT_EQ(std::string(prices[i].customer, 8), "C1      ");
  }
  EXPECT_EQ(std::string(prices[0].stamp, 12).substr(6), "000602");
  info = last_prices_information(company);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_DOUBLE_EQ(info[0].prices_held, 3);
}

// A line stored again with another product moves its price from the old
// pair's count to the new pair's.
TEST(LastPrices, AChangedProductMovesTheCountToTheNewPair) {
  std::string text = last_prices_company_text("YES", "3");
  const std::string widget = "table slcust.m";
  // The text searched for is the heading of the table after stock, so the GADGET row lands at the
  // end of the stock table. An unknown product would get no information row.
  text.insert(text.find(widget), "row\n warehouse \"01\"\n product \"GADGET\"\n unit \"EACH\"\n");
  const fixture::RunCompany company(text, "last_prices_pair_change");
  const ophead_rec header = order_header();
  opdet_rec line = widget_line(1);
  EXPECT_EQ(last_price_update(header, line), 1);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "GADGET");
  EXPECT_EQ(last_price_update(header, line), 1);

  const std::vector<oplastpr_rec> prices = last_prices(company);
  ASSERT_EQ(prices.size(), 1u);
  EXPECT_EQ(std::string(prices[0].product, 20), std::string("GADGET") + std::string(14, ' '));
  const std::vector<opcustin_rec> info = last_prices_information(company);
  ASSERT_EQ(info.size(), 2u);
  // The order and line number stayed the same, so one price row was rewritten. The old pair keeps
  // its information row with a count of 0, and the price is counted once, under GADGET.
  for (const opcustin_rec& pair : info)
    EXPECT_DOUBLE_EQ(pair.prices_held, std::string(pair.product, 6) == "GADGET" ? 1 : 0)
        << std::string(pair.product, 20);
}

TEST(LastPrices, DiscountKindsOfTheLine) {
  // How the kind follows from the figures: with the mark Y the discount is the amount between the
  // prices, 10 - 8 = 2. Without the mark a percentage is kept as it stands; a lower net price with
  // no percentage is a special price with discount 0, and equal prices give an amount of 0.
  const struct {
    const char* what;
    char mark;
    double list, net, percent;
    char kind;
    double discount;
  } cases[] = {
      {"a fixed amount", 'Y', 10, 8, 0, 'V', 2},
      {"no discount", ' ', 10, 10, 0, 'V', 0},
      {"a special price", ' ', 10, 7, 0, 'S', 0},
      {"a percentage", ' ', 10, 9, 10, 'P', 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fixture::RunCompany company(last_prices_company_text("YES", "3"), "last_prices_kinds");
    const Clock clock(0);
    opdet_rec line = widget_line(1);
    line.abs_discount[0] = c.mark;
    line.list_price = c.list;
    line.net_price = c.net;
    line.discount = c.percent;
    last_price_update(order_header(), line);
    const std::vector<oplastpr_rec> prices = last_prices(company);
    ASSERT_EQ(prices.size(), 1u);
    EXPECT_EQ(prices[0].discount_kind[0], c.kind);
    EXPECT_DOUBLE_EQ(prices[0].discount, c.discount);
    EXPECT_DOUBLE_EQ(prices[0].net_price, c.net);
  }
}

TEST(LastPrices, NothingIsKeptWithoutTheSettingOrForOtherLines) {
  // The bundle line is the counter-example: it keeps a price and creates the information row. The
  // other four leave both tables empty, two because of the line type and two because of a setting.
  const struct {
    const char* what;
    const char* keep;
    const char* count;
    char type;
    std::size_t rows, info_rows;
  } cases[] = {
      {"a bundle line", "YES", "3", 'B', 1, 1},
      {"a service line", "YES", "3", 'S', 0, 0},
      {"a comment line", "YES", "3", 'C', 0, 0},
      {"last prices off", "NO", "3", 'P', 0, 0},
      {"no prices to hold", "YES", "0", 'P', 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fixture::RunCompany company(last_prices_company_text(c.keep, c.count), "last_prices_none");
    const Clock clock(0);
    // The answer is 1 in each case, so having nothing to keep counts as success, not failure.
    EXPECT_EQ(last_price_update(order_header(), widget_line(1, c.type)), 1);
    EXPECT_EQ(last_prices(company).size(), c.rows);
    EXPECT_EQ(last_prices_information(company).size(), c.info_rows);
  }
}

TEST(LastPrices, SilentCreationNeedsAKnownProductAndCustomer) {
  const fixture::RunCompany company(last_prices_company_text("YES", "3"), "last_prices_unknown");
  EXPECT_EQ(customer_info("A", "C9", "WIDGET"), 0);
  EXPECT_EQ(customer_info("A", "C1", "GADGET"), 0);
  EXPECT_EQ(customer_info("A", "", "WIDGET"), 0);
  EXPECT_TRUE(last_prices_information(company).empty());
}

TEST(LastPrices, TheCountStopsAtTheNumberToHold) {
  const fixture::RunCompany company(last_prices_company_text("YES", "2"), "last_prices_count");
  ASSERT_EQ(customer_info("A", "C1", "WIDGET"), 1);
  opcustin_rec row{};
  // Reads and locks the row afresh before each count, since the count rewrites the row the handle
  // stands on. The key is the product in 20 characters, then the customer in 8.
  auto count = [&] {
    EXPECT_EQ(custinf_read_locked(&row, "WIDGET              C1      "), 1);
    return custinf_count_use(&row);
  };
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(count(), 0);
  // With 2 to hold, the first two calls raise the count to 1 and 2 and answer 0. The third finds
  // it full, answers 1 and leaves it at 2.
  EXPECT_EQ(count(), 1);
  EXPECT_DOUBLE_EQ(last_prices_information(company)[0].prices_held, 2);
}

TEST(LastPrices, AFailedCountIsShownAndNotKept) {
  const fixture::RunCompany company(last_prices_company_text("YES", "2"), "last_prices_count_fails", std::vector<std::string>{},
                                    "<ENTER>\n");
  ASSERT_EQ(customer_info("A", "C1", "WIDGET"), 1);
  opcustin_rec row = last_prices_information(company)[0];
  // The handle stands on no row: the rewrite fails.
  EXPECT_EQ(dbi_read(FileHandle(opcustin_file, 2), readmode::exact, "", 1, lockflag::none, nullptr, 0),
            dbstatus::missing);
  // An answer of -1 means the write failed. The caller's row is left at 0 as well, so it still
  // agrees with the stored one.
  EXPECT_EQ(custinf_count_use(&row), -1);
  EXPECT_DOUBLE_EQ(row.prices_held, 0);
  EXPECT_DOUBLE_EQ(last_prices_information(company)[0].prices_held, 0);
  EXPECT_NE(company.capture().find("Customer product information WIDGET/C1 not written"), std::string::npos)
      << company.capture();
}

// The same failure inside a document's transaction is not shown while the
// transaction holds its rows, only once it has ended.
TEST(LastPrices, AFailedCountInsideATransactionIsShownAfterIt) {
  const fixture::RunCompany company(last_prices_company_text("YES", "2"), "last_prices_count_fails_inside",
                                    std::vector<std::string>{}, "<ENTER>\n");
  ASSERT_EQ(customer_info("A", "C1", "WIDGET"), 1);
  opcustin_rec row = last_prices_information(company)[0];
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(dbi_read(FileHandle(opcustin_file, 2), readmode::exact, "", 1, lockflag::none, nullptr, 0),
            dbstatus::missing);
  EXPECT_EQ(custinf_count_use(&row), -1);
  const char* shown = "Customer product information WIDGET/C1 not written";
  EXPECT_EQ(company.capture().find(shown), std::string::npos) << company.capture();
  // Even a roll-back shows the message: it was held back, not dropped with the transaction's
  // writes.
  dbi_abortx();
  EXPECT_NE(company.capture().find(shown), std::string::npos) << company.capture();
}

// An order whose header cannot be read (its table damaged) is not taken for
// one that is gone: the run ends naming the table.
TEST(LastPrices, AnUnreadableOrderEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The codes tell the ends apart: 4 if the table could not be damaged, 3 if the update came back
  // to its caller, 0 if the run ended itself inside the update.
  EXPECT_EXIT(
      {
        const fixture::RunCompany company(last_prices_company_text("YES", "3"), "last_prices_unreadable_order",
                                          std::vector<std::string>{}, "<ENTER>\n");
        if (!fixture::damage_table(company.file("op/ophead.m"))) std::_Exit(4);
        last_prices_update_order("ORD1");
        std::_Exit(3);
      },
      testing::ExitedWithCode(0), "");
}

// Inside a transaction a last price another user holds is waited for a
// bounded while asking nobody (the script has no key for a pop-up), and the
// transaction is failed with the row's name; outside one the row is kept.
TEST(LastPrices, AHeldPriceInsideATransactionIsWaitedForUnasked) {
  const fixture::RunCompany company(last_prices_company_text("YES", "3"), "last_prices_held_in_transaction");
  ASSERT_EQ(fixture::in_child([] { return last_price_update(order_header(), widget_line(1)) == 1 ? 0 : 1; }), 0);
  ASSERT_EQ(last_prices(company).size(), 1u);
  fixture::RowHeldElsewhere held(company.file("op/oplastpr.m"), "ORD1         1");
  ASSERT_TRUE(held.held());
  // Set before the child starts, so that the child inherits the short wait. The price stays held
  // until the child has ended, so the wait has to run out.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  const int answer = fixture::in_child([] {
    if (dbi_beginx() < 0) return 5;
    last_price_update(order_header(), widget_line(1));
    // The text can be null, and it is searched before the roll-back, while the failed transaction
    // is still open. Exit code 4 means the failure named the row, 5 that no transaction began.
    const char* failure = dbi_failedx();
    const bool named = failure && std::string(failure).find("last price row ORD1") != std::string::npos;
    dbi_abortx();
    return named ? 4 : 1;
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(answer, 4);
  held.release();
  EXPECT_EQ(last_prices(company).size(), 1u);
  EXPECT_DOUBLE_EQ(last_prices(company)[0].despatched, 1);
}

// A last price that cannot be written inside a transaction is not told
// there (a pop-up would keep the transaction's rows held while it stood): the transaction is failed with the message for the
// caller to tell after its roll-back.
TEST(LastPrices, AFailedWriteInsideATransactionIsLeftToTheCaller) {
  const fixture::RunCompany company(last_prices_company_text("YES", "3"), "last_prices_write_in_transaction",
                                    std::vector<std::string>{}, "<ENTER>\n");
  ASSERT_EQ(fixture::in_child([] { return last_price_update(order_header(), widget_line(1)) == 1 ? 0 : 1; }), 0);
  ASSERT_EQ(last_prices(company).size(), 1u);
  const oplastpr_rec kept = last_prices(company)[0];
  const int answer = fixture::in_child([&kept] {
    if (dbi_beginx() < 0) return 5;
    opcustin_rec info{};
    oplastpr_rec row = kept;
    // The handle stands on no row: the rewrite fails.
    if (dbi_read(FileHandle(oplastpr_file, 2), readmode::exact, "", 1, lockflag::none, nullptr, 0) !=
        dbstatus::missing)
      return 6;
    // Called directly with a copy of the stored row: the data is there but the handle stands on no
    // row, so the write is the step that fails. Exit code 6 means the handle could not be brought
    // to that state.
    last_price_row_fill(order_header(), widget_line(1), row, info, false);
    const char* failure = dbi_failedx();
    const bool named = failure && std::string(failure).find("The last price ORD1") != std::string::npos;
    dbi_abortx();
    return named ? 4 : 1;
  });
  EXPECT_EQ(answer, 4);
  EXPECT_EQ(company.capture().find("cannot be written"), std::string::npos) << company.capture();
  ASSERT_EQ(last_prices(company).size(), 1u);
  EXPECT_DOUBLE_EQ(last_prices(company)[0].despatched, 1);
}
