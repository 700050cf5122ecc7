// The reservation summaries run with the operator's keys scripted: paging
// over a project's items, a reservation added where the project had none,
// and one item's batches by display mode with the required quantity.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "src/stock/rows/allocation_tables.h"
#include "platform/screen/screen_session.h"
#include "src/common/browses/project_browse.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/reservations/reservation_entry.h"
#include "src/stock/reservations/reservation_summaries.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/tests/stock_fixture.h"
#include "tools/test_rows.h"

namespace {

class Summaries {
 public:
  Summaries(const char* test, const char* keys) : company_(test) {
    setenv("CYCLOR_NOW", "2026-03-02 10:00:00", 1);
    company_.build({{"PR_INSTAL", "YES"}, {"PRFILESDD", "st"}});
    company_.install("DA0558\n");
    company_.create({"stresrv", "strsvaud", "stockrv", "stalloc", "stquea", "prpj", "stmem", "stkhst"});
    stock_fixture::SettingBuffers().load();
    stock_settings.stock_run_mode = 0;
    std::ofstream(company_.dir() + "/keys.txt") << keys;
    std::string error;
    EXPECT_TRUE(screen_start({company_.dir() + "/keys.txt", company_.dir() + "/capture.txt"}, error)) << error;
  }
  ~Summaries() { unsetenv("CYCLOR_NOW"); }

  void item(const char* product, double in_stock) {
    stock_rec stock{};
    set_stock_key(stock, "01", product);
    stock.batch_flag[0] = 'B';
    stock.qty_in_stock = in_stock;
    company_.write(company_.stock_path("stock.m"), &stock, sizeof stock);
  }
  void batch(const char* product, const char* seq, const char* batch, double remaining, double free) {
    stque_rec record{};
    std::snprintf(record.queue_key, sizeof record.queue_key, "%s", stock_queue_key("01", product, seq).c_str());
    std::snprintf(record.batch, sizeof record.batch, "%s", batch);
    std::snprintf(record.inspected, sizeof record.inspected, "Y");
    record.qty_remaining = remaining;
    record.qty_free = free;
    company_.write(company_.stock_path("stque.m"), &record, sizeof record);
  }
  void reserve(const char* product, const char* seq, const char* project, double quantity) {
    stresrv_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key + sizeof row.project_code, "%-2.2s%-20.20s%s%-20.20s", "01",
                  product, seq, project);
    row.reserved_qty = quantity;
    company_.write(company_.stock_path("stresrv.m"), &row, sizeof row);
  }
  std::string capture() const { return stock_fixture::file_text(company_.dir() + "/capture.txt"); }
  // The screen of the wait (from 1).
  std::string wait(int number) const {
    const std::string text = capture();
    const std::size_t from = text.find("--- wait " + std::to_string(number) + ":");
    const std::size_t to = text.find("--- wait " + std::to_string(number + 1) + ":");
    return from == std::string::npos ? "" : text.substr(from, to == std::string::npos ? to : to - from);
  }

  stock_fixture::StockCompany company_;
};

// Twelve items: ten on the first page, the last two on the next; F7 comes
// back and F3 on the first page leaves it as it is.
TEST(ReservationSummaries, TwelveItemsOnTwoPages) {
  Summaries s("summary_pages", "<F6>\n<F7>\n<F3>\n<F1>\n");
  for (int i = 1; i <= 12; ++i) {
    char product[8];
    std::snprintf(product, sizeof product, "P%02d", i);
    s.item(product, 10);
    s.batch(product, "000000", "L", 10, 9);
    s.reserve(product, "000000", "PRJ1", 1);
  }
  ProjectReservationSummary("PRJ1", 'E');
  for (int page : {1, 3, 4}) {
    const std::string shown = s.wait(page);
    EXPECT_NE(shown.find("01P01"), std::string::npos) << shown;
    EXPECT_NE(shown.find("01P10"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("01P11"), std::string::npos) << shown;
  }
  const std::string second = s.wait(2);
  EXPECT_NE(second.find("01P11"), std::string::npos) << second;
  EXPECT_NE(second.find("01P12"), std::string::npos) << second;
  EXPECT_EQ(second.find("01P10"), std::string::npos) << second;
}

// A project without reservations says so and waits for a key; F4 adds one
// (here taken automatically in queue order).
TEST(ReservationSummaries, AProjectWithoutReservationsGetsOneAdded) {
  Summaries s("summary_add", "<ENTER>\n<F4>\n01P1<F9>\n2<F9>\n<F8>\n<F1>\n");
  s.item("P1", 5);
  s.batch("P1", "000000", "L1", 5, 5);
  ProjectReservationSummary("PRJ9", 'U');
  const auto rows = s.company_.rows<stresrv_rec>("stresrv.m");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].project_code, "PRJ9                ");
  EXPECT_DOUBLE_EQ(rows[0].reserved_qty, 2);
  EXPECT_NE(s.capture().find("The project holds no reservations"), std::string::npos);
  const std::string last = s.wait(6);
  EXPECT_NE(last.find("01P1"), std::string::npos) << last;
}

// The reservation table held by another user (a clear-down) is not a
// project without reservations: the summary says the rows could not be
// read. Without the table at all there is nothing to say.
TEST(ReservationSummaries, AReservationTableHeldElsewhereIsSaid) {
  for (const bool held : {true, false}) {
    Summaries s(held ? "summary_held" : "summary_no_table", "<ENTER>\n<ENTER>\n<F1>\n");
    s.item("P1", 5);
    s.batch("P1", "000000", "L1", 5, 5);
    s.reserve("P1", "000000", "PRJ1", 2);
    const std::string table = s.company_.stock_path("stresrv.m");
    std::unique_ptr<stock_fixture::TableHeldElsewhere> holder;
    if (held)
      holder = std::make_unique<stock_fixture::TableHeldElsewhere>(table);
    else
      for (const char* end : {"", "-lock"}) std::filesystem::remove(table + end);
    ProjectReservationSummary("PRJ1", 'E');
    EXPECT_EQ(s.capture().find("could not be read") != std::string::npos, held) << s.capture();
  }
}

// Allocation rows that cannot be read are told: the item's free stock
// would otherwise show as if nothing were allocated.
TEST(ReservationSummaries, AllocationsThatCannotBeReadAreTold) {
  Summaries s("summary_unreadable_allocations", "<ENTER>\n<ENTER>\n<F1>\n<F1>\n");
  s.item("P1", 5);
  s.batch("P1", "000000", "L1", 5, 5);
  s.reserve("P1", "000000", "PRJ1", 2);
  stalloc_rec allocation{};
  std::snprintf(allocation.queue_key, 44, "%s%-15.15s", stock_queue_key("01", "P1", "000000").c_str(), "S000001");
  allocation.qty_allocated = 1;
  s.company_.write(s.company_.stock_path("stalloc.m"), &allocation, sizeof allocation);
  ASSERT_EQ(fixture::damage_rows(s.company_.stock_path("stalloc.m")), 1);
  ProjectReservationSummary("PRJ1", 'E');
  setapp("st", "st_reserve_stock", 0);
  EXPECT_NE(s.capture().find(fmsg("strs_stock_file_busy", 0)), std::string::npos) << s.capture();
}

// A batch with nothing left is listed among the project's batches, never
// among those with stock; the project holding less than required is told.
TEST(ReservationSummaries, BatchesByDisplayModeAndTheRequiredQuantity) {
  Summaries s("summary_batches", "<F2>\n<F1>\n<ENTER>\n");
  s.item("P1", 4);
  s.batch("P1", "000000", "EMPTY", 0, 0);
  s.batch("P1", "000001", "FULL", 4, 4);
  s.reserve("P1", "000000", "PRJ1", 3);
  double reserved = 0;
  EXPECT_EQ(ProjectStockBatchSummary("01P1", "PRJ1", 5, &reserved, 'E'), 0);
  EXPECT_DOUBLE_EQ(reserved, 3);
  const std::string all = s.wait(1), reserved_only = s.wait(2);
  EXPECT_NE(all.find("FULL"), std::string::npos) << all;
  EXPECT_EQ(all.find("EMPTY"), std::string::npos) << all;
  EXPECT_NE(reserved_only.find("EMPTY"), std::string::npos) << reserved_only;
  EXPECT_EQ(reserved_only.find("FULL"), std::string::npos) << reserved_only;
  EXPECT_NE(s.capture().find("The project holds 3.00 but 5.00 was required"), std::string::npos) << s.capture();
}

// The project prompt refuses a project that does not exist and takes one
// that does.
TEST(ReservationSummaries, TheProjectPromptTakesAnExistingProject) {
  Summaries s("project_prompt", "NOPE<F9>\n<ENTER>\nPRJ1<F9>\n");
  prpj_rec project{};
  std::snprintf(project.code, sizeof project.code, "%-20.20s", "PRJ1");
  s.company_.write(s.company_.stock_path("prpj.m"), &project, sizeof project);
  char code[21] = "";
  ProjectCodeEntry(code, "prj_summary");
  EXPECT_EQ(std::string(code).substr(0, 4), "PRJ1");
  EXPECT_NE(s.capture().find("There is no such project"), std::string::npos) << s.capture();
}

}  // namespace
