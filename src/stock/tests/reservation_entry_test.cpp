// The reservation entry of one batch: an increase taken from free stock and
// other projects' reservations in the take-over dialog, with its checks;
// and an increase free stock covers when no other project's reservation may
// be taken.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/screen/screen_session.h"
#include "src/common/browses/project_browse.h"
#include "src/common/units/unit_tables.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/reservations/reservation_entry.h"
#include "src/stock/tests/stock_fixture.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

// Batch 000000 of the batch-traced product 01 P1: 5 left, 2 free, PRJ2 and
// PRJ3 holding 1.5 each; the operator's keys scripted.
class Entry {
 public:
  Entry(const char* test, const char* keys, const stock_fixture::Keys& settings = {},
        const char* features = "DA0558\n", const char* unit = "", const char* inspected = "")
      : company_(test) {
    setenv("CYCLOR_NOW", "2026-03-02 10:00:00", 1);
    stock_fixture::Keys all = {{"PR_INSTAL", "YES"}, {"PRFILESDD", "st"}};
    all.insert(all.end(), settings.begin(), settings.end());
    company_.build(all);
    company_.install(features);
    company_.create({"stresrv", "strsvaud", "stockrv", "stalloc", "prpj"});
    stock_rec stock{};
    set_stock_key(stock, "01", "P1");
    stock.batch_flag[0] = 'B';
    stock.qty_in_stock = 5;
    std::snprintf(stock.unit, sizeof stock.unit, "%s", unit);
    company_.write(company_.stock_path("stock.m"), &stock, sizeof stock);
    stque_rec record{};
    std::snprintf(record.queue_key, sizeof record.queue_key, "%-22.22s000000", "01P1");
    std::snprintf(record.batch, sizeof record.batch, "LOT1");
    record.qty_remaining = 5;
    record.qty_free = 2;
    std::snprintf(record.inspected, sizeof record.inspected, "%s", inspected);
    company_.write(company_.stock_path("stque.m"), &record, sizeof record);
    for (const char* project : {"PRJ2", "PRJ3"}) {
      stresrv_rec row{};
      std::snprintf(row.queue_key, sizeof row.queue_key + sizeof row.project_code, "%.28s%-20.20s",
                    record.queue_key, project);
      row.reserved_qty = 1.5;
      company_.write(company_.stock_path("stresrv.m"), &row, sizeof row);
    }
    stockrv_rec total{};
    std::snprintf(total.stock_key, sizeof total.stock_key, "%-22.22s", "01P1");
    total.proj_res_qty = 3;
    company_.write(company_.stock_path("stockrv.m"), &total, sizeof total);
    stock_fixture::SettingBuffers().load();
    stock_settings.stock_run_mode = 0;
    std::ofstream(company_.dir() + "/keys.txt") << keys;
    std::string error;
    EXPECT_TRUE(screen_start({company_.dir() + "/keys.txt", company_.dir() + "/capture.txt"}, error)) << error;
  }
  ~Entry() { unsetenv("CYCLOR_NOW"); }

  double enter(const char* form = "res_btch_qty", const char* stock = "01P1") {
    char project[21] = "PRJ1", stock_key[23], sequence[7] = "000000", batch[11] = "LOT1";
    std::snprintf(stock_key, sizeof stock_key, "%s", stock);
    return ReservationEntry(form, project, stock_key, sequence, batch, "%-10.2f");
  }
  // The reservation rows as "project quantity;" texts in key order.
  std::string held() const {
    std::string text;
    for (const stresrv_rec& row : company_.rows<stresrv_rec>("stresrv.m"))
      text += std::string(row.project_code, 4) + " " + std::to_string(row.reserved_qty).substr(0, 4) + ";";
    return text;
  }
  std::string capture() const { return stock_fixture::file_text(company_.dir() + "/capture.txt"); }

  stock_fixture::StockCompany company_;
};

TEST(ReservationEntry, AnIncreaseIsTakenFromFreeStockAndOtherProjects) {
  Entry e("entry_take_over",
          "5\n<F9>\n"                    // the new reservation: 5 of the batch
          "<ENTER>\n2\n1<F9>\n<ENTER>\n"  // 2 free, 2 of PRJ2 (holds 1.5) and 1 of PRJ3: refused
          "<ENTER>\n1.5\n1<F9>\n<ENTER>\n"  // 2 + 1.5 + 1 is not 5: refused
          "<ENTER>\n<ENTER>\n1.5<F9>\n<ENTER>\n");  // 2 + 1.5 + 1.5: made
  EXPECT_DOUBLE_EQ(e.enter(), 5);
  EXPECT_EQ(e.held(), "PRJ1 5.00;");
  EXPECT_DOUBLE_EQ(e.company_.rows<stque_rec>("stque.m")[0].qty_free, 0);
  EXPECT_DOUBLE_EQ(e.company_.rows<stockrv_rec>("stockrv.m")[0].proj_res_qty, 5);
  const std::string capture = e.capture();
  EXPECT_NE(capture.find("More is taken from project PRJ2"), std::string::npos) << capture;
  EXPECT_NE(capture.find("make 4.50"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Reservation made"), std::string::npos) << capture;
}

// The entry made while another user holds PRJ3's reservation of 01P1: what
// the entry returned.
double enter_with_prj3_held(Entry& e) {
  char key[49];
  std::snprintf(key, sizeof key, "%-22.22s000000%-20.20s", "01P1", "PRJ3");
  double entered = -1;
  fixture::while_row_held_elsewhere(e.company_.stock_path("stresrv.m"), key, [&] { entered = e.enter(); });
  return entered;
}

// PRJ3's reservation is held by another user when the take-over is made:
// what was already taken from PRJ2 is given back, nothing is changed.
TEST(ReservationEntry, ATakeOverThatFailsPartWayChangesNothing) {
  Entry e("entry_take_over_held", "5\n<F9>\n<ENTER>\n1.5\n1.5<F9>\n<ENTER>\n<ENTER>\n<F1>\n");
  EXPECT_DOUBLE_EQ(enter_with_prj3_held(e), 0) << e.capture();
  EXPECT_EQ(e.held(), "PRJ2 1.50;PRJ3 1.50;") << e.capture();
  EXPECT_DOUBLE_EQ(e.company_.rows<stque_rec>("stque.m")[0].qty_free, 2);
  EXPECT_DOUBLE_EQ(e.company_.rows<stockrv_rec>("stockrv.m")[0].proj_res_qty, 3);
}

// The take-over's failure is shown once, by the dialog, not again by the
// entry.
TEST(ReservationEntry, ATakeOverThatFailsSaysSoOnce) {
  Entry e("entry_take_over_told_once", "5\n<F9>\n<ENTER>\n1.5\n1.5<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_DOUBLE_EQ(enter_with_prj3_held(e), 0) << e.capture();
  const std::string capture = e.capture(), text = "The reservation is in use by another user";
  const std::size_t first = capture.find(text);
  ASSERT_NE(first, std::string::npos) << capture;
  EXPECT_EQ(capture.find(text, first + 1), std::string::npos) << capture;
}

// A negative quantity free or taken could make the total while reserving
// more or less than the entry's increase: it is refused and nothing is
// changed.
void ExpectNegativeRefused(const char* test, const char* keys) {
  Entry e(test, keys);
  EXPECT_DOUBLE_EQ(e.enter(), 0) << e.capture();
  EXPECT_EQ(e.held(), "PRJ2 1.50;PRJ3 1.50;") << e.capture();
  EXPECT_DOUBLE_EQ(e.company_.rows<stque_rec>("stque.m")[0].qty_free, 2);
  EXPECT_NE(e.capture().find("may not be below 0"), std::string::npos) << e.capture();
}

TEST(ReservationEntry, ANegativeQuantityFromFreeStockIsRefused) {
  // 2 = -1 free + 1.5 + 1.5 taken
  ExpectNegativeRefused("entry_take_over_negative_free", "2\n<F9>\n-1\n1.5\n1.5<F9>\n<ENTER>\n<F1>\n<F1>\n");
}

TEST(ReservationEntry, ANegativeQuantityTakenIsRefused) {
  // 3 = 2 free + 1.5 - 0.5 taken
  ExpectNegativeRefused("entry_take_over_negative_taken", "3\n<F9>\n<ENTER>\n1.5\n-0.5<F9>\n<ENTER>\n<F1>\n<F1>\n");
}

// Asked for the stock item, the entry shows the project it is for with its
// description.
TEST(ReservationEntry, TheStockPromptShowsTheProjectsDescription) {
  Entry e("entry_stock_prompt", "<F1>\n");
  prpj_rec project{};
  std::snprintf(project.code, sizeof project.code, "%-20.20s", "PRJ1");
  std::snprintf(project.description, sizeof project.description, "%s", "Harbour wall");
  e.company_.write(e.company_.stock_path("prpj.m"), &project, sizeof project);
  EXPECT_DOUBLE_EQ(e.enter("res_btch_qty", ""), 0);
  EXPECT_NE(e.capture().find("Harbour wall"), std::string::npos) << e.capture();
}

// Quantities are checked as entered, at the decimals of the screen: 2 free
// and 0.1 and 0.2 taken make the increase of 2.3, though their sum in
// binary is not quite 2.3.
TEST(ReservationEntry, TakenQuantitiesAddUpAtTheDecimalsShown) {
  Entry e("entry_take_over_decimals", "2.3\n<F9>\n<ENTER>\n0.1\n0.2<F9>\n<ENTER>\n");
  EXPECT_NEAR(e.enter(), 2.3, 1e-9) << e.capture();
  EXPECT_EQ(e.held(), "PRJ1 2.30;PRJ2 1.40;PRJ3 1.30;") << e.capture();
  EXPECT_EQ(e.capture().find("not the increase of"), std::string::npos) << e.capture();
}

// With no other project's reservation the user may take, an increase free
// stock covers is reserved from it.
TEST(ReservationEntry, WithNobodysReservationToTakeFreeStockServes) {
  Entry e("entry_free_only", "2\n<F9>\n<ENTER>\n", {{"PR_AUTH", "YES"}}, "DA0558\nDA0555\n");
  EXPECT_DOUBLE_EQ(e.enter(), 2);
  EXPECT_EQ(e.held(), "PRJ1 2.00;PRJ2 1.50;PRJ3 1.50;");
  EXPECT_DOUBLE_EQ(e.company_.rows<stque_rec>("stque.m")[0].qty_free, 0);
}

// 8 entered in a unit of which four make one stock unit reserve 2.
TEST(ReservationEntry, AQuantityInAnotherUnitIsReservedInTheStockUnit) {
  Entry e("entry_units", "8\nQTR<F9>\n<F9>\n<ENTER>\n", {{"STCHECKDEC", "N"}}, "DA0558\n", "EA");
  e.company_.create({"stunitd", "stunitc"});
  for (const char* code : {"EA", "QTR"}) {
    unit_rec unit{};
    std::snprintf(unit.unit_code, sizeof unit.unit_code, "%-6.6s", code);
    unit.no_of_decs[0] = '0';
    e.company_.write(e.company_.stock_path("stunitd.m"), &unit, sizeof unit);
  }
  unit_conv_rec conversion{};
  std::snprintf(conversion.key, sizeof conversion.key, "%-6.6s%-6.6s%-1.1s", "QTR", "EA", " ");
  conversion.factor = 4;
  conversion.method[0] = '/';
  e.company_.write(e.company_.stock_path("stunitc.m"), &conversion, sizeof conversion);
  EXPECT_DOUBLE_EQ(e.enter(), 2);
  EXPECT_EQ(e.held(), "PRJ1 2.00;PRJ2 1.50;PRJ3 1.50;") << e.capture();
}

// A take-over of the whole item reserves the entry's project automatically;
// where only uninspected stock is left the operator is asked, once the
// take-over's transaction has ended, and on F9 the take-over is made again
// with it.
TEST(ReservationEntry, AnItemTakeOverAsksAboutUninspectedStockAfterItsTransaction) {
  Entry e("entry_item_uninspected",
          "3\n<F9>\n"          // the item's new reservation: 3
          "<ENTER>\n1<F9>\n"   // 2 free and 1 of PRJ2
          "<F9>\n<ENTER>\n",   // uninspected stock taken
          {{"STINSPECT", "WARNING"}}, "DA0558\n", "", "N");
  e.company_.create({"stmem", "stkhst"});  // the stock settings, loaded again, want them
  EXPECT_DOUBLE_EQ(e.enter("res_quantity", "01P1                  "), 3) << e.capture();
  EXPECT_EQ(e.held(), "PRJ1 3.00;PRJ2 0.50;PRJ3 1.50;") << e.capture();
  EXPECT_DOUBLE_EQ(e.company_.rows<stque_rec>("stque.m")[0].qty_free, 0);
  EXPECT_DOUBLE_EQ(e.company_.rows<stockrv_rec>("stockrv.m")[0].proj_res_qty, 5);
  const std::string capture = e.capture();
  EXPECT_NE(capture.find("not yet inspected"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Reservation made"), std::string::npos) << capture;
}

// Another project's reservation that cannot be read leaves the figures
// unknown: the entry says so and takes no quantity, rather than showing the
// batch as held by nobody else and reserving from it.
TEST(ReservationEntry, AnUnreadableReservationTakesNoQuantity) {
  Entry e("entry_unreadable", "2\n<F9>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(fixture::damage_rows(e.company_.stock_path("stresrv.m"),
                                 "WHERE k1 = CAST('01P1                  000000PRJ2                ' AS BLOB)"),
            1);
  EXPECT_DOUBLE_EQ(e.enter(), 0) << e.capture();
  EXPECT_DOUBLE_EQ(e.company_.rows<stque_rec>("stque.m")[0].qty_free, 2);
  EXPECT_DOUBLE_EQ(e.company_.rows<stockrv_rec>("stockrv.m")[0].proj_res_qty, 3);
  EXPECT_NE(e.capture().find("cannot be written"), std::string::npos) << e.capture();
}

}  // namespace
