// The period demand of a product: when a change is booked, where it goes and
// the system-log entry each change leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "src/orderlines/stock/period_demand.h"
#include "src/orderlines/stock/period_dates.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"
#include "tools/test_company.h"

namespace {

// One stock row, 01WIDGET (no own decimals unless given), held with a lock.
struct DemandCompany {
  // Moves into the company's own directory, points the data path there, then opens the stock table
  // and reads its row into memory, so a test can pass the handle and the row straight to the
  // demand functions.
  DemandCompany(const std::string& tag, const char* own_decimals = "")
      : company(R"(
system STFILESDD "st/"
table stock.m
row
  warehouse "01"
  product "WIDGET"
  unit "EACH"
  qty_decimals ")" + std::string(own_decimals) + R"("
)",
                tag),
        old(std::filesystem::current_path()) {
    std::filesystem::current_path(company.path());
    std::snprintf(Get_mdpath(), PATH_TEXT_SIZE, "%s", company.path().c_str());
    setapp("op", "order_entry", 0);
    handle = dbi_open(company.file("st/stock.m").c_str(), 2, 0, 0);
    EXPECT_GE(handle, 0);
    char key[121];
    // The key is blank-padded to 22 characters: 01WIDGET is followed by 14 blanks.
    std::snprintf(key, sizeof key, "%-22.22s", "01WIDGET");
    EXPECT_GE(dbi_read(handle, 1, key, 1, 1, &row, sizeof row), 0);
  }
  ~DemandCompany() {
    // The table is closed and the old directory restored here, because the company member is
    // destroyed only after this body has run.
    dbi_close(-1, 0);
    std::filesystem::current_path(old);
  }
  // Reads the row again through a second handle and without a lock, so a test compares what is in
  // the table and not the copy in memory.
  stock_rec stored() {
    stock_rec copy{};
    const int reader = dbi_open(company.file("st/stock.m").c_str(), 0, 0, 0);
    char key[121];
    std::snprintf(key, sizeof key, "%-22.22s", "01WIDGET");
    EXPECT_GE(dbi_read(reader, 1, key, 1, 0, &copy, sizeof copy), 0);
    dbi_close(reader, 0);
    return copy;
  }
  // With no log file the text is empty, so a search for an entry simply finds nothing.
  std::string log() const {
    std::stringstream text;
    text << std::ifstream(system_log_path()).rdbuf();
    return text.str();
  }

  fixture::TestCompany company;
  std::filesystem::path old;
  int handle = -1;
  stock_rec row{};
};

// Periods 0 and 1 end on 31/01/25 and 28/02/25.
struct PeriodTable {
  // Two end dates and the end marker, which tells the reader of the table where the periods stop.
  std::int32_t dates[3];
  PeriodTable() : dates{static_cast<std::int32_t>(datchk("31/01/25")), static_cast<std::int32_t>(datchk("28/02/25")),
                        period_dates_end} {}
};

}  // namespace

TEST(UpdatePeriodDemand, TheModeDecidesWithoutAsking) {
  struct Case {
    const char* what;
    const char* mode;
    // Flags are -1 for yes and 0 for no.
    int ask, update, no_ask;
    double quantity;
    // This is not whether demand was booked: the last two cases change the demand and still return
    // 0.
    int result;
    double demand;        // period 2 afterwards
    bool logged;
    // A change that is not booked is logged too, with 0.00; only the change of zero leaves no
    // entry.
    const char* logged_demand;  // the demand change the log shows
  } cases[] = {
      {"update", "UPDATE", -1, -1, 0, 5, -1, 5, true, "5.00"},
      {"never", "NOUPDATE", -1, -1, 0, 5, 0, 0, true, "0.00"},
      {"update flag off", "UPDATE", -1, 0, 0, 5, 0, 0, true, "0.00"},
      {"zero change", "UPDATE", -1, -1, 0, 0, 0, 0, false, ""},
      {"letter overridden, no asking", "NOUPDATE", 0, -1, -1, -3, 0, -3, true, "-3.00"},
      {"asking off", "ASK", 0, -1, 0, 2.126, 0, 2.13, true, "2.13"},
  };
  int n = 0;
  for (const Case& c : cases) {
    DemandCompany here("demand-mode-" + std::to_string(n++));
    PeriodTable periods;
    // Period 2 is counted from 1 and lands in period_demand[1]. The 2 after the quantity is the
    // number of decimals: 2.126 is booked as 2.13.
    const int result = update_period_demand("000101       1", here.handle, &here.row, 2, c.ask, c.update,
                                            c.quantity, 2, c.mode, "15/02/25", c.no_ask, periods.dates, 0);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_DOUBLE_EQ(here.stored().period_demand[1], c.demand) << c.what;
    EXPECT_DOUBLE_EQ(here.row.period_demand[1], c.demand) << c.what << ": the row in memory follows";
    const std::string log = here.log();
    if (!c.logged) {
      EXPECT_EQ(log.find("Period demand change"), std::string::npos) << c.what << log;
      continue;
    }
    EXPECT_NE(log.find("Period demand change"), std::string::npos) << c.what << log;
    // The log puts a blank between the ten-character order number and the four-character line
    // number, so the key as passed in would not be found.
    EXPECT_NE(log.find("000101     " "   1"), std::string::npos) << c.what << log;
    EXPECT_NE(log.find("01WIDGET"), std::string::npos) << c.what << log;
    char demand[32];
    // The blanks around the number keep 5.00 from matching inside 15.00 or -5.00.
    std::snprintf(demand, sizeof demand, " %s ", c.logged_demand);
    EXPECT_NE(log.find(demand), std::string::npos) << c.what << log;
  }
}

TEST(UpdatePeriodDemand, TheProductsOwnDecimalsWin) {
  DemandCompany here("demand-decimals", "1");
  PeriodTable periods;
  update_period_demand("000101       1", here.handle, &here.row, 2, 0, -1, 2.26, 3, "UPDATE", "15/02/25", 0,
                       periods.dates, 0);
  // The call gives 3 decimals, which would keep 2.26; the product's 1 decimal makes it 2.3, in the
  // table and in the log.
  EXPECT_DOUBLE_EQ(here.stored().period_demand[1], 2.3);
  EXPECT_NE(here.log().find(" 2.3 "), std::string::npos) << here.log();
}

// The log's due period under the old period handling, case by case: 0 when
// every case holds, else the number of the first that fails (its log shown).
int due_period_cases() {
  struct Case {
    const char* due_date;
    // Counted from 0, as in PeriodTable: 15/02/25 falls after 31/01/25 and by 28/02/25, so its
    // period is 1.
    int period;
    // The text must follow the due date directly and end the log line.
    const char* due_period;
    bool differs;
  } cases[] = {
      {"15/02/25", 1, " 1\n", false},   // in the period's own range
      {"15/02/25", 2, " 1\n", true},    // booked to another period
      {"15/01/25", 0, " 0\n", false},
      {"15/03/25", 2, " ??\n", false},  // after the last date: the count stands for it
      {"15/03/25", 1, " ??\n", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Counted up before the case runs, so the first failure returns 1 and 0 is left to mean
    // success.
    ++n;
    DemandCompany here("demand-due-" + std::to_string(n));
    PeriodTable periods;
    demand_change_log("000101       1", &here.row, 4, 2, c.period, c.due_date, periods.dates);
    const std::string log = here.log();
    if (log.find(std::string(c.due_date) + c.due_period) == std::string::npos ||
        (log.find("differs") != std::string::npos) != c.differs) {
      std::fprintf(stderr, "case %d:\n%s", n, log.c_str());
      return n;
    }
  }
  return 0;
}

// Under the old period handling ("INTPHASE" 4, read once per run: a fresh
// run checks it) the due period comes from the period-date table.
TEST(UpdatePeriodDemand, TheLogNamesTheDuePeriod) {
  // The threadsafe style runs the test program anew for the child, so a value of INTPHASE already
  // read in this process is not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("INTPHASE", "4", 1);
        std::exit(due_period_cases());
      },
      testing::ExitedWithCode(0), "");
}

TEST(AskDemandUpdate, TheLetterOrTheOperatorDecides) {
  // The two keys are for the two calls that ask; the calls with a deciding letter must leave them
  // unread.
  fixture::RunCompany company("", "ask-demand-update", {}, "<F8>\n<F4>\n");
  EXPECT_EQ(ask_demand_update("UPDATE"), -1);
  // A deciding letter also sets the last key as if the operator had answered: 4 for yes, 8 for no.
  EXPECT_EQ(*Getgotkey(), 4);
  EXPECT_EQ(ask_demand_update("NOUPDATE"), 0);
  EXPECT_EQ(*Getgotkey(), 8);
  // Checked before the first call that asks, since the capture holds the question from then on.
  EXPECT_EQ(company.capture().find("products of this document"), std::string::npos) << "nobody asked";
  EXPECT_EQ(ask_demand_update("ASK"), 0);
  EXPECT_EQ(*Getgotkey(), 8);
  EXPECT_EQ(ask_demand_update(""), -1);
  EXPECT_EQ(*Getgotkey(), 4);
  EXPECT_NE(company.capture().find("products of this document"), std::string::npos);
}
