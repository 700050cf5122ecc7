// Lots of order lines: the checks of a line's and an order's lots against
// their quantities, the expiry dates, and the paged entry on the operator's
// keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/stock/queues/line_lots.h"
#include "src/stock/tests/traced_fixture.h"
#include "src/stock/traced/line_lot_checks.h"
#include "src/stock/traced/line_lot_entry.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* kLineKey = "ORD0000001   1";

// A company with the order tables oplott.m and opdet.m.
class LineLots {
 public:
  explicit LineLots(const char* test, const stock_fixture::Keys& keys = {})
      : company_(test, with_op(keys)) {
    std::filesystem::create_directories(dir() + "/op");
    EXPECT_GE(dictionary::create_table("oplott", (dir() + "/op/oplott.m").c_str()), 0);
    EXPECT_GE(dictionary::create_table("sop_order_detail", (dir() + "/op/opdet.m").c_str()), 0);
  }
  static stock_fixture::Keys with_op(stock_fixture::Keys keys) {
    keys.push_back({"OPFILESDD", "op"});
    return keys;
  }
  std::string dir() const { return company_.company_.dir(); }

  void lot(const char* line_key, int entry, const char* lot_no, double quantity) {
    oplott_rec row{};
    std::snprintf(row.lot_key, sizeof row.lot_key, "%-14.14s%3d", line_key, entry);
    std::snprintf(row.lot_number, sizeof row.lot_number, "%s", lot_no);
    row.lot_quantity = quantity;
    company_.company_.write(dir() + "/op/oplott.m", &row, sizeof row);
  }

  void line(int number, char type, double allocated, const char* bundle_link = "") {
    opdet_rec row{};
    std::snprintf(row.order_no, sizeof row.order_no + sizeof row.lineno + 1, "%-10.10s%4d", "ORD0000001", number);
    row.line_type[0] = type;
    row.qty_allocated = allocated;
    std::snprintf(row.bundle_link, sizeof row.bundle_link, "%s", bundle_link);
    company_.company_.write(dir() + "/op/opdet.m", &row, sizeof row);
  }

  std::vector<oplott_rec> rows() const {
    std::vector<oplott_rec> found;
    const int handle = dbi_open((dir() + "/op/oplott.m").c_str(), 0, 0, 0);
    oplott_rec row{};
    char key[121] = {};
    for (int mode = readmode::first; dbi_read(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
         mode = readmode::next)
      found.push_back(row);
    dbi_close(handle, 0);
    return found;
  }

  // The operator's keys; the capture's text is read afterwards.
  std::string keys(const char* script) { return company_.operator_keys(script); }

  traced_fixture::Company company_;
};

std::vector<std::string> saved(const LineLots& l) {
  std::vector<std::string> found;
  for (const auto& row : l.rows()) found.push_back(std::string(row.lot_key) + "=" + row.lot_number);
  return found;
}

TEST(LineLots, LotsMatchingTheQuantityAtFiveDecimalsAreAccepted) {
  LineLots l("line_lots_match");
  l.lot(kLineKey, 1, "L1", 4);
  l.lot(kLineKey, 2, "L2", 6.000001);
  EXPECT_EQ(CheckLineLots(kLineKey, 10), -1);
}

TEST(LineLots, LotsThatDoNotMakeUpTheQuantityAreRefused) {
  LineLots l("line_lots_nomatch");
  const std::string capture = l.keys("<ENTER>\n");
  l.lot(kLineKey, 1, "L1", 4);
  l.lot(kLineKey, 2, "L2", 6.00001);
  EXPECT_EQ(CheckLineLots(kLineKey, 10), 0);
  EXPECT_NE(stock_fixture::file_text(capture).find("lot quantities do not make up"), std::string::npos);
}

TEST(LineLots, ALineWithoutLotsIsTheOperatorsChoice) {
  LineLots l("line_lots_none");
  l.keys("<F9>\n<F1>\n");
  EXPECT_EQ(CheckLineLots(kLineKey, 10), -1);
  EXPECT_EQ(CheckLineLots(kLineKey, 10), 0);
}

TEST(LineLots, AnOrdersProductLinesMustMatchTheirAllocatedQuantities) {
  LineLots l("order_lots");
  l.line(1, 'P', 10);
  l.line(2, 'C', 0);
  l.line(3, 'P', 2, "B   1");  // a bundle component: not checked
  l.lot("ORD0000001   1", 1, "L1", 10);
  EXPECT_EQ(CheckOrderLots("ORD0000001", true), -1);
  EXPECT_EQ(OrderHasLots("ORD0000001"), -1);
}

TEST(LineLots, AnOrderLineWhoseLotsDifferRefusesTheOrder) {
  LineLots l("order_lots_differ");
  l.keys("<ENTER>\n");
  l.line(1, 'P', 10);
  l.line(2, 'B', 3);
  l.lot("ORD0000001   1", 1, "L1", 10);
  l.lot("ORD0000001   2", 1, "L2", 2);
  EXPECT_EQ(CheckOrderLots("ORD0000001", true), 0);
}

// Lots that cannot be read are no line without lots for the operator to
// accept: each check refuses and says why.
TEST(LineLots, UnreadableLotsRefuseTheChecks) {
  LineLots l("line_lots_unreadable");
  const std::string capture = l.keys("<ENTER>\n<ENTER>\n<ENTER>\n");
  l.line(1, 'P', 10);
  ASSERT_TRUE(fixture::damage_table(l.dir() + "/op/oplott.m"));
  EXPECT_EQ(CheckLineLots(kLineKey, 10), 0);
  EXPECT_EQ(CheckOrderLots("ORD0000001", true), 0);
  EXPECT_EQ(OrderHasLots("ORD0000001"), 0);
  EXPECT_NE(stock_fixture::file_text(capture).find("The lots of ORD0000001   1 cannot be read"), std::string::npos)
      << stock_fixture::file_text(capture);
  EXPECT_NE(stock_fixture::file_text(capture).find("The lots of ORD0000001 cannot be read"), std::string::npos);
}

TEST(LineLots, ExpiryDatesFollowTheCalculationDateAndNeverAnInvalidOne) {
  const struct {
    const char* calc;
    int days;
    const char* expiry;
  } cases[] = {{"01/01/24", 30, "31/01/24"}, {"31/12/24", 1, "01/01/25"}, {"31/02/24", 30, ""}, {"", 30, ""}};
  for (const auto& c : cases) {
    char expiry[9];
    ExpiryFromCalcDate(expiry, c.calc, c.days);
    EXPECT_STREQ(expiry, c.expiry) << c.calc;
  }
}

// The entry of a line of quantity 10 on the keys; the capture's text.
std::string run_entry(LineLots& l, const char* script) {
  const std::string capture = l.keys(script);
  lot_entry_ctx ctx{};
  std::snprintf(ctx.stock_key, sizeof ctx.stock_key, "%-22.22s", "01P1");
  ctx.quantity = 10;
  std::snprintf(ctx.date, sizeof ctx.date, "01/01/24");
  std::snprintf(ctx.expiry_date, sizeof ctx.expiry_date, "31/12/25");
  lot_maintenance(&ctx, kLineKey);
  return capture;
}

TEST(LineLots, DeletingTheSecondOfThreeEntriesSavesTheirNumbersOneAndTwo) {
  LineLots l("lot_entry_delete");
  l.lot(kLineKey, 1, "A", 4);
  l.lot(kLineKey, 2, "B", 1);
  l.lot(kLineKey, 3, "C", 6);
  // Down to the second line's lot field, F5 deletes it, F9 saves (and F9
  // accepts the lots without dates).
  run_entry(l, "<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<F5>\n<F9>\n<F9>\n");
  EXPECT_EQ(saved(l), (std::vector<std::string>{"ORD0000001   1  1=A", "ORD0000001   1  2=C"}));
}

// A lot row another user keeps held past the wait: F9 saves nothing and
// says so ("lots_not_saved"), the entry stays for another try, and F1
// leaves the line's rows as they were.
TEST(LineLots, LotsThatCannotBeSavedAreToldAndKeptOnScreen) {
  LineLots l("lot_entry_held");
  l.lot(kLineKey, 1, "A", 4);
  l.lot(kLineKey, 2, "C", 6);
  ASSERT_EQ(setenv("CYCLOR_LOCKWAIT", "0.2", 1), 0);
  std::string capture;
  fixture::while_row_held_elsewhere(l.dir() + "/op/oplott.m", "ORD0000001   1  2", [&] {
    // F9 saves (and F9 accepts the lots without dates); Enter closes the
    // note, F1 leaves.
    capture = run_entry(l, "<F9>\n<F9>\n<ENTER>\n<F1>\n");
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_NE(stock_fixture::file_text(capture).find("The lots were not saved"), std::string::npos);
  EXPECT_EQ(saved(l), (std::vector<std::string>{"ORD0000001   1  1=A", "ORD0000001   1  2=C"}));
}

TEST(LineLots, AnEmptyLineInTheMiddleLeavesAGapInTheEntryNumbers) {
  LineLots l("lot_entry_gap");
  l.lot(kLineKey, 1, "A", 4);
  l.lot(kLineKey, 2, "B", 1);
  l.lot(kLineKey, 3, "C", 6);
  // The second line's lot and quantity are cleared; F9 saves 1 and 3 (and
  // F9 accepts the lots without dates).
  run_entry(l, "<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<CLEAR>\n<CLEAR>\n<F9>\n<F9>\n");
  EXPECT_EQ(saved(l), (std::vector<std::string>{"ORD0000001   1  1=A", "ORD0000001   1  3=C"}));
}

TEST(LineLots, AcceptingChecksLotsOnOtherPagesSoMismatchedLotsAreNotSaved) {
  LineLots l("lot_entry_other_page");
  // Lot A of 4 on page 1, F6 to the empty page 2, F9: 4 is not 10.
  const std::string capture = run_entry(l, "A\n4<F6>\n<F9>\n<ENTER>\n<F1>\n");
  EXPECT_NE(stock_fixture::file_text(capture).find("lot quantities do not make up"), std::string::npos);
  EXPECT_TRUE(l.rows().empty());
}

// Lots that cannot be read are not offered for entry: what could be read,
// saved, would replace every lot the line has.
TEST(LineLots, UnreadableLotsAreNotOfferedForEntry) {
  LineLots l("lot_entry_unreadable");
  ASSERT_TRUE(fixture::damage_table(l.dir() + "/op/oplott.m"));
  const std::string capture = run_entry(l, "<ENTER>\n<F1>\n");
  EXPECT_NE(stock_fixture::file_text(capture).find("The lots of ORD0000001   1 cannot be read"), std::string::npos)
      << stock_fixture::file_text(capture);
}

// With expiry dates worked out from the product's days, a product that
// cannot be read is said: taken for one without days, F9 would store each
// lot's calculation date as its expiry date.
TEST(LineLots, AProductThatCannotBeReadIsNotTakenForOneWithoutExpiryDays) {
  LineLots l("lot_entry_product_unreadable", {{"OPEXPIRE", "YES"}});
  ASSERT_GE(fixture::damage_rows(l.company_.company_.stock_path("stock.m")), 1);
  const std::string capture = run_entry(l, "<ENTER>\n<F1>\n");
  EXPECT_NE(stock_fixture::file_text(capture).find("cannot be read"), std::string::npos)
      << stock_fixture::file_text(capture);
  EXPECT_EQ(stock_fixture::file_text(capture).find("no expiry days"), std::string::npos);
}

TEST(LineLots, ThereIsNoPageAfterTheHundredth) {
  LineLots l("lot_entry_pages");
  std::string script;
  for (int i = 0; i < 99; ++i) script += "<F6>\n";
  script += "<F6>\n<ENTER>\n<F1>\n";
  const std::string capture = run_entry(l, script.c_str());
  EXPECT_NE(stock_fixture::file_text(capture).find("There are no further pages"), std::string::npos);
  EXPECT_NE(stock_fixture::file_text(capture).find("100 of 100"), std::string::npos);
}

TEST(LineLots, WithOpexpireF8WorksOutTheExpiryDates) {
  LineLots l("lot_entry_expiry", {{"OPEXPIRE", "YES"}});
  l.lot(kLineKey, 1, "A", 10);
  // The product has no expiry days ("no_expire"): F8 sets each expiry to its
  // calculation date; the row's calculation date is typed first.
  run_entry(l, "<ENTER>\n<DOWN>\n<DOWN>\n01/01/24<F8>\n<F9>\n");
  const auto rows = l.rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].expiry_date, "01/01/24");
}

}  // namespace
