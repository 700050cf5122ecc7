// Order numbers of the load: number texts, the series record and the search
// for a free number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "src/cyclor/load/order_load_numbering.h"
#include "src/cyclor/load/order_load_order.h"
#include "tools/run_company.h"
#include "tools/test_company.h"

namespace {

TEST(OrderLoadNumbering, NumberTexts) {
  struct Case {
    long n;
    bool credit;
    const char* text;
  } cases[] = {
      {1, false, "000001    "},   {125, false, "000125    "}, {999999, false, "999999    "},
      {126, true, "CN000126  "},  {1, true, "CN000001  "},
  };
  for (const Case& c : cases) EXPECT_EQ(order_number_text(c.n, c.credit), c.text) << c.n;
}

TEST(OrderLoadNumbering, SeriesValues) {
  EXPECT_EQ(series_number("000124    "), 124);
  EXPECT_EQ(series_number("999999"), 999999);
  EXPECT_EQ(series_number("12345678"), 999999);  // more than the series holds: its highest
  EXPECT_EQ(series_number("ABC"), 0);
  EXPECT_EQ(series_number(""), 0);
  EXPECT_EQ(series_value_of("000125    "), "000125    ");
  EXPECT_EQ(series_value_of("CN000126  "), "000126");
}

TEST(OrderLoadNumbering, FreeNumberSearch) {
  const std::set<std::string> used{"000002    ", "000003    ", "CN000001  "};
  auto in_use = [&](const std::string& text) { return used.count(text) > 0; };
  EXPECT_EQ(next_free_order_number(1, false, in_use), "000004    ");  // numbers in use passed over
  EXPECT_EQ(next_free_order_number(999999, false, in_use), "000001    ");
  EXPECT_EQ(next_free_order_number(999999, true, in_use), "CN000002  ");
  // Every number of a (small) series in use: one full cycle, then none.
  int asked = 0;
  EXPECT_EQ(next_free_order_number(3, false, [&](const std::string&) { return ++asked > 0; }, 5), "");
  EXPECT_EQ(asked, 5);
}

// A company with the two series and one order already in ophead.m, the
// working directory of the test while it lives.
class SeriesCompany {
 public:
  SeriesCompany(const char* last_order, const char* last_invoice, const std::string& tag)
      : company_(std::string("system OPFILESDD \"op/\"\n") + "system OPLASTORD \"" + last_order + "\"\n" +
                     "system OPLASTINO \"" + last_invoice + "\"\n" +
                     "table ophead.m\nrow\n  0 \"000002\"\n",
                 tag),
        old_(std::filesystem::current_path()) {
    std::filesystem::current_path(company_.path());
    run_.load_mode = 'O';
    run_.files.ophead = dbi_open(company_.file("op/ophead.m").c_str(), 0, 0, 0);
  }
  ~SeriesCompany() {
    dbi_close(-1, 0);
    std::filesystem::current_path(old_);
  }
  order_load_state& run() { return run_; }

  std::string next(char mode, const char* template_no) {
    run_.load_mode = mode;
    std::snprintf(run_.order_no, sizeof run_.order_no, "%-10.10s", template_no);
    run_.gosub.call("NextOrderNo", [&] { NextOrderNo(run_); });
    return run_.number_taken ? run_.order_no : "";
  }

  std::string series(const char* key) {
    char value[32] = "";
    const int sysdir = dbi_open(company_.file("sysdir.m").c_str(), 0, 0, 0);
    t_rdsys(sysdir, key, value, 0, syskey_quiet);
    dbi_close(sysdir, 0);
    return value;
  }

 private:
  fixture::TestCompany company_;
  std::filesystem::path old_;
  order_load_state run_;
};

TEST(OrderLoadNumbering, OrdersPassOverTakenNumbersAndWrapAfterTheHighest) {
  SeriesCompany company("000001    ", "000124    ", "numbering-orders");
  EXPECT_EQ(company.next('O', "STD001"), "000003    ");  // 000002 exists
  EXPECT_EQ(company.series("OPLASTORD"), "000003    ");
  EXPECT_EQ(company.series("OPLASTINO"), "000124    ");
}

TEST(OrderLoadNumbering, SeriesAtTheHighestNumberStartsAgain) {
  SeriesCompany company("999999", "000124    ", "numbering-wrap");
  EXPECT_EQ(company.next('O', "STD001"), "000001    ");
  EXPECT_EQ(company.series("OPLASTORD"), "000001    ");
}

TEST(OrderLoadNumbering, InvoicesAndCreditNotesShareTheInvoiceSeries) {
  SeriesCompany company("000100    ", "000124    ", "numbering-invoices");
  EXPECT_EQ(company.next('I', "STD001"), "000125    ");
  EXPECT_EQ(company.next('I', "CN0001"), "CN000126  ");
  EXPECT_EQ(company.series("OPLASTINO"), "000126");
  EXPECT_EQ(company.series("OPLASTORD"), "000100    ");
}

// A series record gone while the load runs: no number is taken, and the
// pop-up that says so, which waits for a key, is kept while the order's
// transaction is open and shown once it has ended.
TEST(OrderLoadNumbering, AMissingSeriesIsToldOnceTheOrdersTransactionHasEnded) {
  fixture::RunCompany company("table ophead.m\n", "numbering-series-gone", {}, "<ENTER>\n");
  set_run_attended(true);
  order_load_state run;
  run.load_mode = 'O';
  run.files.ophead = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
  std::snprintf(run.order_no, sizeof run.order_no, "%-10.10s", "STD001");
  ASSERT_GE(dbi_beginx(), 0);
  run.gosub.call("NextOrderNo", [&] { NextOrderNo(run); });
  EXPECT_FALSE(run.number_taken);
  const std::string inside = company.capture();
  dbi_abortx();
  EXPECT_EQ(inside.find("System key not found."), std::string::npos) << inside;
  const std::string after = company.capture();
  EXPECT_NE(after.find("System key not found."), std::string::npos) << after;
  EXPECT_NE(after.find("OPLASTORD"), std::string::npos) << after;
}

}  // namespace
