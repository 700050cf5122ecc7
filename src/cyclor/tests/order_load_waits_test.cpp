// A row the order load meets held by another user inside the order's
// transaction: nobody is asked, even at a terminal, and the wait is bounded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/load/order_load_waits.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

const std::string stock_row = R"(
table stock.m
row
warehouse "01"
product "WIDGET"
)";

constexpr const char* widget = "01WIDGET              ";

}  // namespace

// At a terminal (the run attended) the operator's question would hold the
// order's rows as long as it stood: inside the transaction the read gives up
// at the bound, unasked, and fails the transaction with the row's name, so
// that the order is rolled back with the reason.
TEST(OrderLoadWaits, AHeldRowInsideTheOrdersTransactionIsWaitedForUnasked) {
  fixture::RunCompany company(stock_row, "load_wait_unasked");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  const int answer = fixture::with_row_held(
      [] {
        char key[121];
        std::snprintf(key, sizeof key, "%s", widget);
        stock_rec held{};
        EXPECT_EQ(FileRead(stock_file, 2, "D", 1, key, 1, &held, 0), 1);
      },
      [](char) {},
      [] {
        set_run_attended(true);
        if (dbi_beginx() < 0) return 5;
        bool asked = false;
        stock_rec row{};
        const int status = load_read_locked(FileHandle(stock_file, 2), widget, &row, sizeof row, "stock row 01WIDGET",
                                            [&] {
                                              asked = true;
                                              return false;
                                            });
        const char* failure = dbi_failedx();
        const bool named = failure && std::string(failure).find("stock row 01WIDGET") != std::string::npos;
        dbi_abortx();
        if (asked) return 3;
        return status == dbstatus::locked && named ? 4 : 1;
      });
  unsetenv("CYCLOR_LOCKWAIT");
  FileUnlock(stock_file, 2);
  EXPECT_EQ(answer, 4);
}
