// Stock history rows: the date of a row, the unit cost less a legal-paper
// deduction, the order-line figures of sales and returns, and a history
// table that cannot be opened, which never stops a movement.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/run/run.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/screen_session.h"
#include "src/cyclor/rows/order_line.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/history/stock_history.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

using stock_fixture::Keys;
using stock_fixture::StockCompany;

constexpr const char* kStockKey = "01P1                  ";

// A company whose history rows the tests write straight.
class History {
 public:
  explicit History(const char* test, const Keys& keys = {}, const char* features = "") : company_(test) {
    company_.build(keys);
    company_.create({"stkhst"});
    if (*features) company_.install(features);
    stock_fixture::SettingBuffers().load();
    stock_settings.stock_run_mode = 2;
  }

  stkhst_rec write(double quantity, const char* letter = "R", const char* date = "01/02/24",
                   const char* reference = "ORD0000001   1") {
    stque_rec record{};
    std::snprintf(record.queue_key, sizeof record.queue_key, "%s000001", kStockKey);
    std::snprintf(record.bin, sizeof record.bin, "%-10.10s", "A1");
    record.unit_cost = 10;
    EXPECT_EQ(WriteStockHistory(kStockKey, date, reference, "Recv", "", quantity, &record, letter, nullptr, "", "",
                                ""),
              0);
    const auto rows = company_.rows<stkhst_rec>("stkhst.m");
    return rows.empty() ? stkhst_rec{} : rows.back();
  }

  StockCompany company_;
};

TEST(StockHistory, ADateThatIsNoDateIsTheSystemDate) {
  History h("history_date");
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const std::string today = Getsysdate();
  EXPECT_STREQ(h.write(2, "R", "29/02/24").movement_date, "29/02/24");
  EXPECT_STREQ(h.write(2, "R", "31/02/24").movement_date, today.c_str());
  EXPECT_STREQ(h.write(2, "R", "").movement_date, today.c_str());
}

// In legal-paper mode the receipt's tax deduction comes off the unit cost,
// spread over the whole units of the quantity and never divided by 0.
TEST(StockHistory, TheLegalPaperDeductionIsSpreadOverTheWholeUnits) {
  struct Case {
    double quantity, unit_cost;
  } cases[] = {{4, 9.25}, {4.5, 9.25}, {0.5, 7}, {-0.25, 7}, {0, 0}};
  History h("history_legal_paper", {{"LEGALPAPER", "INVOICE"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    stock_settings.lp_tax_part = 3;
    EXPECT_DOUBLE_EQ(h.write(c.quantity).unit_cost, c.unit_cost);
  }
}

// The figures of the order line (with DA0702): a sale's shares of the tax
// follow what is left of the line after it, and a line with nothing left to
// share (quantity 0, or all of it moved) leaves those shares at 0.
TEST(StockHistory, OrderLineFiguresOfSalesAndReturns) {
  struct Case {
    const char* what;
    const char* letter;
    const char* reference;  // a return's is the order number
    double line_qty, quantity;
    double figures[7];
  } cases[] = {
      {"a sale of 2 of 5", "V", "ORD0000001   1", 5, -2, {2, 4, 14, 0, 5.6, 0, 19.6}},
      {"a return of the whole line", "R", "ORD0000001", 5, 5, {2, 0, 10, 20, 4, 5, 14}},
      {"a sale of a line of nothing", "V", "ORD0000001   1", 0, -2, {2, 2, 0, 0, 0, 0, 0}},
  };
  History h("history_line_figures", {{"OPFILESDD", "op"}, {"STBATCHRET", "NO"}}, "DA0702\n");
  h.company_.create({"sthsts"});
  std::filesystem::create_directories(h.company_.dir() + "/op");
  const std::string lines = h.company_.dir() + "/op/opdet.m";
  ASSERT_GE(dictionary::create_table("sop_order_detail", lines.c_str()), 0);
  char line_key[15] = "ORD0000001   1";
  HistoryLineKey(2, line_key);  // a return under the order number finds its line
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opdet_rec line{};
    std::snprintf(line.order_no, sizeof line.order_no + sizeof line.lineno + 1, "%s", line_key);
    line.qty_despatched = c.line_qty;
    line.unit_net_price = 2;
    line.vat_amount = 10;
    line.vat_rate = 20;
    line.svat_amount = 4;
    line.supp_vat_rate = 5;
    const int handle = dbi_open(lines.c_str(), 2, 0, 0);
    char key[121];
    std::snprintf(key, sizeof key, "%s", line_key);
    if (dbi_read(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0) >= 0)
      ASSERT_GE(dbi_rewrt(handle, &line, sizeof line, 0), 0);
    else
      ASSERT_GE(dbi_write(handle, &line, sizeof line, 0), 0);
    dbi_close(handle, 0);
    const stkhst_rec row = h.write(c.quantity, c.letter, "01/02/24", c.reference);
    char extension[92] = {};  // the history key, then the seven figures
    const int figures = dbi_open(h.company_.stock_path("sthsts.m").c_str(), 0, 0, 0);
    // The extension row's key: the history key's 34 bytes, blank-padded to 36.
    char history_key[121] = {};
    std::memcpy(history_key, row.stock_key, 34);
    std::replace(history_key, history_key + 36, '\0', ' ');
    ASSERT_GE(dbi_read(figures, readmode::exact, history_key, 1, lockflag::none, extension, sizeof extension), 0);
    dbi_close(figures, 0);
    for (int i = 0; i < 7; ++i) {
      double figure;
      std::memcpy(&figure, extension + 36 + 8 * i, sizeof figure);
      EXPECT_NEAR(figure, c.figures[i], 1e-9) << 64 + 8 * i;
    }
  }
}

// A history table that cannot be opened: the receipts still come in; the
// failure is shown once, logged in the system log and noted at the end.
TEST(StockHistory, AHistoryTableThatCannotBeOpenedIsShownOnceAndNotedAtTheEnd) {
  StockCompany company("history_missing");
  company.build({{"STBATINFO", "NO"}});
  stock_rec row{};
  set_stock_key(row, "01", "P1");
  company.write(company.stock_path("stock.m"), &row, sizeof row);
  const std::string dir = company.dir();
  EXPECT_EXIT(
      {
        std::ofstream(dir + "/keys.txt") << "<ENTER>\n<ENTER>\n";
        std::string error;
        if (!screen_start({dir + "/keys.txt", dir + "/capture.txt"}, error)) std::exit(2);
        stock_fixture::SettingBuffers().load();
        const int handle = dbi_open((dir + "/st/stock.m").c_str(), 2, 0, 0);
        stock_rec stock{};
        char key[121] = "01P1                  ";
        if (dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &stock, sizeof stock) < 0) std::exit(3);
        double received = 0;
        for (double quantity : {3.0, 2.0}) {
          stock_settings.move_value = 6 * quantity;
          char bin[11] = "";
          int abort_flag = 0;
          received += QueueReceipt("R", "op", handle, &stock, quantity, "01/02/24", "", "CN01", "Ret", "", bin,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, "", &abort_flag, nullptr, nullptr);
        }
        std::ofstream(dir + "/received.txt") << received;
        finish(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(stock_fixture::file_text(dir + "/received.txt"), "5");
  const std::string capture = stock_fixture::file_text(dir + "/capture.txt");
  const std::string shown = "The stock history table stkhst.m cannot be opened";
  const std::size_t first = capture.find(shown);
  ASSERT_NE(first, std::string::npos) << capture;
  EXPECT_EQ(capture.find(shown, first + 1), std::string::npos) << capture;
  EXPECT_NE(capture.find("Stock history could not be recorded in full"), std::string::npos) << capture;
  const std::string log = stock_fixture::file_text(dir + "/system.log");
  const std::size_t logged = log.find(shown);
  ASSERT_NE(logged, std::string::npos) << log;
  EXPECT_EQ(log.find(shown, logged + 1), std::string::npos) << log;
  EXPECT_EQ(company.rows<stque_rec>("stque.m").size(), 2u);
}

}  // namespace
