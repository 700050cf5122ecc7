// Receipts into the cost queues: the new record at the movement's unit
// costs, the stock row's movement slot, costs and quantities by letter, the
// refusals, stock without queues, transfers and held stock with status codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/status.h"
#include "platform/screen/screen_session.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/rows/status_code_tables.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/warehouse_table.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "platform/core/dictionary/dictionary.h"
#include "tools/test_rows.h"
#include "src/stock/tests/stock_fixture.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "tools/other_process.h"

namespace {

using stock_fixture::Keys;

// A company with one product, 01 P1, of ten in stock at 5.00 on one queue
// record; the movements' messages go to the run's log.
class Receipts {
 public:
  explicit Receipts(const char* test, const Keys& keys = {}, const char* features = "",
                    const char* first_seq = "000000")
      : company_(test) {
    company_.build(keys);
    company_.create({"stkhst"});
    if (*features) company_.install(features);
    stock_fixture::SettingBuffers().load();
    stock_settings.stock_run_mode = 2;
    stque_rec first{};
    std::snprintf(first.queue_key, sizeof first.queue_key, "%-22.22s%s", "01P1", first_seq);
    first.qty_remaining = first.qty_free = 10;
    first.unit_cost = 5;
    company_.write(company_.stock_path("stque.m"), &first, sizeof first);
    stock_rec row{};
    set_stock_key(row, "01", "P1");
    row.qty_in_stock = 10;
    row.on_order_qty = 6;
    row.average_cost = 5;
    company_.write(company_.stock_path("stock.m"), &row, sizeof row);
    handle_ = dbi_open(company_.stock_path("stock.m").c_str(), 2, 0, 0);
    char key[121] = "01P1                  ";
    EXPECT_GE(dbi_read(handle_, readmode::exact, key, 1, lockflag::lock, &stock_, sizeof stock_), 0);
  }
  ~Receipts() { dbi_close(handle_, 0); }

  // Receives the quantity whose whole cost is the value; the quantity received.
  double receive(const char* letter, double quantity, double value, const char* module = "st") {
    stock_settings.move_value = value;
    stock_settings.move_labour = stock_settings.move_overhead = stock_settings.move_outwork = 0;
    char bin[11] = "";
    int abort_flag = 0;
    return QueueReceipt(letter, module, handle_, &stock_, quantity, "01/02/24", "", "GRN0001", "Recv", "Goods in",
                        bin, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, "10:15:00", &abort_flag, nullptr, nullptr);
  }

  stock_rec stored() const {
    const auto rows = company_.rows<stock_rec>("stock.m");
    return rows.empty() ? stock_rec{} : rows[0];
  }
  std::vector<stque_rec> queue() const { return company_.rows<stque_rec>("stque.m"); }
  std::vector<stkhst_rec> history() const { return company_.rows<stkhst_rec>("stkhst.m"); }
  std::string log() const { return stock_fixture::file_text(printlog_path()); }

  stock_fixture::StockCompany company_;
  int handle_ = -1;
  stock_rec stock_{};
};

TEST(QueueReceipt, AGoodsReceiptIsTheNextRecordAtItsUnitCostAndAveragesTheStock) {
  Receipts r("receipt_goods", {{"STWTAVCOST", "YES"}, {"STBATINFO", "NO"}});
  EXPECT_DOUBLE_EQ(r.receive("G", 10, 70), 10);
  const auto queue = r.queue();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_STREQ(queue[1].queue_key, "01P1                  000001");
  EXPECT_DOUBLE_EQ(queue[1].unit_cost, 7);
  EXPECT_DOUBLE_EQ(queue[1].qty_remaining, 10);
  EXPECT_DOUBLE_EQ(queue[1].qty_free, 10);
  EXPECT_STREQ(queue[1].inspected, "Y");
  EXPECT_EQ(std::string(queue[1].expiry_key), "01P1                  000000");
  const stock_rec stored = r.stored();
  EXPECT_DOUBLE_EQ(stored.qty_in_stock, 20);
  EXPECT_DOUBLE_EQ(stored.average_cost, 6);
  EXPECT_DOUBLE_EQ(stored.current_cost, 7);
  EXPECT_DOUBLE_EQ(stored.current_material, 7);
  EXPECT_DOUBLE_EQ(stored.movement_qty_a[2], 10);
  EXPECT_DOUBLE_EQ(stored.movement_qty_b[2], 10);
  const auto history = r.history();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(std::string(history[0].counter, 6), "000000");
  EXPECT_DOUBLE_EQ(history[0].quantity, 10);
  EXPECT_DOUBLE_EQ(history[0].unit_cost, 7);
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 70);  // the cost of what came in
}

// Each letter changes its own movement slot of both tables (N none); a
// works-order receipt lowers the quantity on order, a component returned
// from a works order raises the works-order allocations.
TEST(QueueReceipt, EachLetterChangesItsMovementSlot) {
  struct Case {
    const char* letter;
    int slot;  // -1: none
    double change, on_order_change, allocated_change;
  } cases[] = {
      {"F", 6, 4, -4, 0}, {"P", 6, 4, 0, 0}, {"G", 2, 4, 0, 0},  {"J", 1, -4, 0, 0}, {"K", 8, 4, 0, 4},
      {"R", 7, 4, 0, 0},  {"T", 4, 4, 0, 0}, {"V", 0, -4, 0, 0}, {"N", -1, 0, 0, 0},
  };
  Receipts r("receipt_letters");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    const stock_rec before = r.stored();
    const std::size_t records = r.queue().size();
    EXPECT_DOUBLE_EQ(r.receive(c.letter, 4, 24), 4);
    const stock_rec after = r.stored();
    for (int slot = 0; slot < 10; ++slot) {
      const double change = slot == c.slot ? c.change : 0;
      EXPECT_DOUBLE_EQ(after.movement_qty_a[slot] - before.movement_qty_a[slot], change) << slot;
      EXPECT_DOUBLE_EQ(after.movement_qty_b[slot] - before.movement_qty_b[slot], change) << slot;
    }
    EXPECT_DOUBLE_EQ(after.qty_in_stock - before.qty_in_stock, 4);
    EXPECT_DOUBLE_EQ(after.on_order_qty - before.on_order_qty, c.on_order_change);
    EXPECT_DOUBLE_EQ(after.allocated_qty - before.allocated_qty, c.allocated_change);
    EXPECT_EQ(r.queue().size(), records + 1);
  }
}

// A works-order receipt of more than is on order leaves nothing on order.
TEST(QueueReceipt, AWorksOrderReceiptBeyondTheQuantityOnOrderLeavesNoneOnOrder) {
  Receipts r("receipt_on_order");
  EXPECT_DOUBLE_EQ(r.receive("F", 8, 40), 8);
  EXPECT_DOUBLE_EQ(r.stored().on_order_qty, 0);
  EXPECT_NE(r.log().find("01P1: more was received than was on order"), std::string::npos) << r.log();
}

// Refusals receive nothing, write nothing and leave the movement costs 0.
TEST(QueueReceipt, RefusedReceiptsWriteNothing) {
  struct Case {
    const char* letter;
    double quantity;
    const char* message;  // in the run's log; null: none
  } cases[] = {
      {"G", 0, nullptr},
      {"G", -2, "01P1: the quantity to receive must be above zero"},
      {"C", 2, "Unknown stock receipt"},
  };
  Receipts r("receipt_refused");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.letter) + std::to_string(c.quantity));
    const std::size_t logged = r.log().size();
    EXPECT_DOUBLE_EQ(r.receive(c.letter, c.quantity, 30), 0);
    EXPECT_DOUBLE_EQ(stock_settings.move_value, 0);
    const std::string added = r.log().substr(logged);
    if (c.message)
      EXPECT_NE(added.find(c.message), std::string::npos) << added;
    else
      EXPECT_EQ(added, "");
  }
  EXPECT_EQ(r.queue().size(), 1u);
  EXPECT_TRUE(r.history().empty());
  EXPECT_DOUBLE_EQ(r.stored().qty_in_stock, 10);
}

// Under full bin control a receipt with nobody at the run shows no form
// and is received without a bin.
TEST(QueueReceipt, AReceiptWithoutABinUnderFullBinControlIsReceived) {
  Receipts r("receipt_no_bin", {{"STBINCTRL", "FULL"}, {"STBATINFO", "NO"}});
  ASSERT_EQ(stock_settings.bin_control, 'F');
  EXPECT_DOUBLE_EQ(r.receive("G", 2, 10), 2);
  const auto queue = r.queue();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_STREQ(queue[1].bin, "          ");
  EXPECT_DOUBLE_EQ(r.stored().qty_in_stock, 12);
}

// A stock row another user holds cannot count what came in: the receipt
// receives nothing, says so, and the transaction it is part of cannot
// commit, so its queue record and history row go with it.
TEST(QueueReceipt, AStockRowThatCannotBeUpdatedFailsTheReceipt) {
  Receipts r("receipt_stock_held", {{"STBATINFO", "NO"}});
  ASSERT_GE(dbi_unlock(r.handle_, 0), 0);
  fixture::while_row_held_elsewhere(r.company_.stock_path("stock.m"), "01P1                  ", [&] {
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_DOUBLE_EQ(r.receive("G", 3, 15), 0);
    EXPECT_DOUBLE_EQ(stock_settings.move_value, 0);
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
  });
  EXPECT_NE(r.log().find("The stock record of 01P1 could not be updated"), std::string::npos) << r.log();
  EXPECT_EQ(r.queue().size(), 1u);
  EXPECT_TRUE(r.history().empty());
  EXPECT_DOUBLE_EQ(r.stored().qty_in_stock, 10);
}

// Order processing that defers its stock updates reads the row again
// without its lock when nothing came in: a row another user holds does not
// abort the transaction of a return that got no sequence.
TEST(QueueReceipt, NothingReceivedUnderDeferredUpdatesReadsTheRowWithoutItsLock) {
  Receipts r("receipt_deferred_none", {{"STBATINFO", "NO"}}, "DA0651\n", "999999");
  ASSERT_GE(dbi_unlock(r.handle_, 0), 0);
  StartStockUpdates();
  int abort_flag = 0;
  fixture::while_row_held_elsewhere(r.company_.stock_path("stock.m"), "01P1                  ", [&] {
    char bin[11] = "";
    stock_settings.move_value = 10;
    EXPECT_DOUBLE_EQ(QueueReceipt("R", "op", r.handle_, &r.stock_, 2, "01/02/24", "", "ORD0000001", "Cust", "",
                                  bin, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, "10:15:00", &abort_flag, nullptr, nullptr),
                     0);
  });
  EndStockUpdates();
  EXPECT_EQ(abort_flag, 0);
  EXPECT_NE(r.log().find("No more queue records"), std::string::npos) << r.log();
  EXPECT_EQ(r.queue().size(), 1u);
  EXPECT_DOUBLE_EQ(r.stored().qty_in_stock, 10);
}

// With an operator at the screen, what a receipt inside the run's
// transaction has to say is told when the transaction has ended, not while
// its rows are held.
TEST(QueueReceipt, AnOperatorIsToldOnceTheTransactionHasEnded) {
  Receipts r("receipt_told_after");
  std::ofstream(r.company_.dir() + "/keys.txt") << "<ENTER>\n<ENTER>\n";
  std::string error;
  ASSERT_TRUE(screen_start({r.company_.dir() + "/keys.txt", r.company_.dir() + "/capture.txt"}, error)) << error;
  stock_settings.stock_run_mode = 0;
  const auto capture = [&] { return stock_fixture::file_text(r.company_.dir() + "/capture.txt"); };
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_DOUBLE_EQ(r.receive("G", -2, 30), 0);
  EXPECT_DOUBLE_EQ(r.receive("C", 2, 30), 0);
  EXPECT_EQ(capture().find("must be above zero"), std::string::npos) << capture();
  EXPECT_EQ(dbi_commitx(), 0);
  const std::string told = capture();
  const auto first = told.find("01P1: the quantity to receive must be above zero");
  EXPECT_NE(first, std::string::npos) << told;
  EXPECT_NE(told.find("Unknown stock receipt", first), std::string::npos) << told;
}

// A return posted to its customer's project (DA0432) whose order table
// cannot be read receives nothing and fails its document, rather than
// posting without a project.
// Purchases come in at the base currency only: a warehouse not on file
// keeps the base currency, one in another currency refuses them, and so
// does one whose row cannot be read rather than pass for the base currency.
TEST(QueueReceipt, APurchaseNeedsAWarehouseKnownToKeepTheBaseCurrency) {
  Receipts r("receipt_currency", {{"STBATINFO", "NO"}, {"BASECURR", "GBP"}}, "DA0398\n");
  r.company_.create({"stkwh", dictionary::registered_file(stkwhmt_file)->name.c_str()});
  const auto receive = [&r](double received, const char* message) {
    const std::size_t logged = r.log().size();
    const double before = r.stored().qty_in_stock;
    EXPECT_DOUBLE_EQ(r.receive("G", 3, 15, "po"), received);
    const std::string added = r.log().substr(logged);
    if (message) {
      EXPECT_NE(added.find(message), std::string::npos) << added;
    } else {
      EXPECT_EQ(added, "");
    }
    EXPECT_DOUBLE_EQ(r.stored().qty_in_stock, before + received);
  };
  {
    SCOPED_TRACE("not on file");
    receive(3, nullptr);
  }
  stkwh_rec warehouse{};
  std::snprintf(warehouse.warehouse, sizeof warehouse.warehouse, "01");
  stkwh_xstruct extension{};
  std::snprintf(extension.currency, sizeof extension.currency, "EUR");
  FXSelect(stkwh_file, stkwhmt_file);
  ASSERT_EQ(FileWritex(stkwh_file, 2, -1, &warehouse, &extension, 0, unsigned(stkwh_size), unsigned(sizeof extension)),
            1);
  {
    SCOPED_TRACE("another currency");
    receive(0, "another currency than the base currency");
  }
  ASSERT_EQ(fixture::damage_rows(r.company_.stock_path("stkwh.m")), 1);
  {
    SCOPED_TRACE("damaged");
    receive(0, "could not be read");
  }
}

TEST(QueueReceipt, AnOrderThatCannotBeReadReceivesNothing) {
  Receipts r("receipt_order_unread", {{"STBATINFO", "NO"}, {"OPFILESDD", "op"}}, "DA0432\n");
  std::filesystem::create_directories(r.company_.dir() + "/op/ophead.m");  // no table: a directory
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_DOUBLE_EQ(r.receive("R", 2, 10, "op"), 0);
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 0);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_NE(r.log().find("could not be read"), std::string::npos) << r.log();
  EXPECT_EQ(r.queue().size(), 1u);
  EXPECT_TRUE(r.history().empty());
  EXPECT_DOUBLE_EQ(r.stored().qty_in_stock, 10);
}

// Without cost queues the whole quantity comes in: no record, but the stock
// row and its history.
TEST(QueueReceipt, WithoutQueuesTheStockRowAndHistoryStillChange) {
  Receipts r("receipt_no_queues", {{"STLIFOFIFO", ""}, {"STBATINFO", "NO"}});
  EXPECT_DOUBLE_EQ(r.receive("R", 3, 15), 3);
  EXPECT_EQ(r.queue().size(), 1u);
  EXPECT_DOUBLE_EQ(r.stored().qty_in_stock, 13);
  const auto history = r.history();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_DOUBLE_EQ(history[0].quantity, 3);
  EXPECT_DOUBLE_EQ(history[0].unit_cost, 5);
}

// A transfer into a queue of date-time sequences keeps the source record's
// sequence when it is free, else takes the next free one in issue order.
TEST(QueueReceipt, ATransferKeepsTheSourceSequenceWhenItIsFree) {
  struct Case {
    const char* source;
    const char* received;
  } cases[] = {{"B12345", "B12345"}, {"A00000", "A00001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Receipts r((std::string("receipt_transfer_") + c.source).c_str(), {}, "", "A00000");
    std::snprintf(ReceiptHandover().source_seq, sizeof ReceiptHandover().source_seq, "%s", c.source);
    EXPECT_DOUBLE_EQ(r.receive("T", 2, 10), 2);
    const auto queue = r.queue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(std::string(queue[0].queue_key + 22) + std::string(queue[1].queue_key + 22),
              std::string(c.source) < "A00000" ? std::string(c.received) + "A00000" : std::string("A00000") + c.received);
    ReceiptHandover() = receipt_handover{};
  }
}

// With status codes, a transferred record that is held keeps its code and
// reason in its attribute row; the product's held and status quantities gain
// it with their audit rows, and it does not wait for inspection.
TEST(QueueReceipt, AHeldRecordCountsUnderItsStatusAndHeldReason) {
  Receipts r("receipt_held", {{"STINSPECT", "WARNING"}}, "DA0545\n");
  r.company_.create({"stquea", "ststcode", "ststataud", "stheldaud"});
  queue_xstruct& extension = ReceiptHandover().extension;
  std::snprintf(extension.status_code, sizeof extension.status_code, "QC");
  std::snprintf(extension.stock_held_flag, sizeof extension.stock_held_flag, "y");
  std::snprintf(extension.held_reason_code, sizeof extension.held_reason_code, "DAMAGED");
  char inspected[2] = "N";
  char bin[11] = "";
  int abort_flag = 0;
  stock_settings.move_value = 12;
  EXPECT_DOUBLE_EQ(QueueReceipt("T", "st", r.handle_, &r.stock_, 3, "01/02/24", "", "TR01", "Tran", "", bin, nullptr,
                                nullptr, inspected, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, "", &abort_flag, nullptr, nullptr),
                   3);
  const auto attributes = r.company_.rows<stquea_rec>("stquea.m");
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_STREQ(attributes[0].queue_key, "01P1                  000001");
  EXPECT_STREQ(attributes[0].status_code, "QC");
  EXPECT_STREQ(attributes[0].stock_held_flag, "y");
  EXPECT_STREQ(attributes[0].held_reason_code, "DAMAGED");
  const auto quantities = r.company_.rows<ststcode_rec>("ststcode.m");
  ASSERT_EQ(quantities.size(), 2u);
  EXPECT_EQ(std::string(quantities[0].code_type, 3) + quantities[0].code, "062QC        ");
  EXPECT_DOUBLE_EQ(quantities[0].status_qty, 3);
  EXPECT_EQ(std::string(quantities[1].code_type, 3) + quantities[1].code, "063DAMAGED   ");
  EXPECT_DOUBLE_EQ(quantities[1].status_qty, 3);
  EXPECT_EQ(r.company_.rows<ststataud_rec>("ststataud.m").size(), 1u);
  const auto held = r.company_.rows<stheldaud_rec>("stheldaud.m");
  ASSERT_EQ(held.size(), 1u);
  EXPECT_STREQ(held[0].held_flag, "y");
  EXPECT_EQ(std::string(held[0].key, 29), "01P1                  000001-");
  EXPECT_DOUBLE_EQ(r.stored().inspection_qty, 0);
  EXPECT_STREQ(inspected, "N");  // the record's flag handed back
}

}  // namespace

namespace {

// A receipt for a project reserves what it received for the project.
TEST(QueueReceipt, AReceiptForAProjectIsReservedForIt) {
  Receipts r("receipt_project", {{"PR_INSTAL", "YES"}}, "DA0558\n");
  r.company_.create({"stresrv", "strsvaud", "stockrv", "stkhstsr"});
  stock_settings.move_value = 12;
  char bin[11] = "";
  int abort_flag = 0;
  EXPECT_DOUBLE_EQ(QueueReceipt("G", "st", r.handle_, &r.stock_, 3, "01/02/24", "", "GRN0001", "Recv", "", bin,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, "10:15:00", &abort_flag, "PRJ1", nullptr),
                   3);
  const auto reservations = r.company_.rows<stresrv_rec>("stresrv.m");
  ASSERT_EQ(reservations.size(), 1u);
  EXPECT_STREQ(reservations[0].project_code, "PRJ1                ");
  EXPECT_DOUBLE_EQ(reservations[0].reserved_qty, 3);
  EXPECT_DOUBLE_EQ(r.queue()[1].qty_free, 0);
  EXPECT_DOUBLE_EQ(r.company_.rows<stockrv_rec>("stockrv.m")[0].proj_res_qty, 3);
}

}  // namespace
