// Picking-list rows: the row sequence and key, and the writers for lines
// picked from their bin, from batch allocations and for services.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/despatch/picking/pick_row.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_writers.h"
#include "src/despatch/tests/picking_fixture.h"
#include "src/stock/rows/stock_key.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

using picking_fixture::PickingCompany;

// Numbers up to 9999 are written as four digits. From 10000 on, a letter replaces the first digit
// and counts thousands: 35999 is 25 thousands and 999 past 10000, hence Z999, and 36000 moves on
// to the small letters. Digits sort before capitals and capitals before small letters in ASCII, so
// the text order of the keys stays the numeric order.
TEST(PickListRows, SequencesSortInTheOrderWritten) {
  const std::vector<std::pair<int, const char*>> cases = {
      {0, "0000"},     {9999, "9999"},  {10000, "A000"}, {10999, "A999"},
      {11000, "B000"}, {35999, "Z999"}, {36000, "a000"}, {61999, "z999"}};
  // Starts empty, which sorts before "0000", so the first case passes the same comparison as the
  // others.
  std::string previous;
  for (const auto& [sequence, expected] : cases) {
    char text[5] = "";
    ASSERT_TRUE(pick_sequence_text(sequence, text)) << sequence;
    EXPECT_EQ(std::string(text, 4), expected) << sequence;
    EXPECT_LT(previous, std::string(text, 4)) << sequence;
    previous = std::string(text, 4);
  }
  // The 52 letters cover 1000 numbers each after the first 10000, so 61999 is the last number with
  // a text; 62000 and negative numbers are refused.
  char text[5] = "";
  EXPECT_FALSE(pick_sequence_text(62000, text));
  EXPECT_FALSE(pick_sequence_text(-1, text));
}

TEST(PickListRows, UnallocatedLineWritesOneRowFromItsBin) {
  PickingCompany company("pick_rows_noall");
  pick_run& run = company.run();
  company.line("SO1", 7, "P", "W1", "PROD1", "A-01", 5.0);
  run.list_no = "000123";
  // The row takes this number as its sequence, "0005", and the counter moves to 6 once the row is
  // written.
  run.next_seq = 5;
  run.run_number = 4711.0;
  pl_noall(run);

  const auto rows = company.pick_rows();
  ASSERT_EQ(rows.size(), 1u);
  const oppick_rec& row = rows[0];
  // The key is read across adjoining fields with no terminator between them: list number 6,
  // warehouse 2, bin 10, product 20 and sequence 4 make the 42 characters. A change to one width
  // shifts all that follow it.
  EXPECT_EQ(std::string(row.list_no, 42), "000123W1A-01      PROD1               0005");
  EXPECT_EQ(row.key_end, '\0');
  // The order number is padded to ten characters and the line number right-aligned in the four
  // after it. Allocations carry the same text with an S in front.
  EXPECT_EQ(std::string(row.line_ref), "SO1          7");
  EXPECT_EQ(row.pick_status[0], 'O');
  EXPECT_DOUBLE_EQ(row.list_qty, 5.0);
  EXPECT_DOUBLE_EQ(row.service_mark, 0.0);
  EXPECT_STREQ(row.queue_seq, "");
  EXPECT_DOUBLE_EQ(row.created_run, 4711.0);
  EXPECT_EQ(run.next_seq, 6);
  EXPECT_EQ(run.row_count, 1);
}

// The counters move only with a row that was really written, so neither a sequence that has run
// out nor a refused insert leaves a gap or a wrong row count.
TEST(PickListRows, NoRowAtTheLastSequenceAndAFailedWriteKeepsTheCounters) {
  PickingCompany company("pick_rows_limits");
  pick_run& run = company.run();
  company.line("SO1", 7, "P", "W1", "PROD1", "A-01", 5.0);
  run.list_no = "000123";
  // One past the last number that has a text, so no key can be built.
  run.next_seq = 62000;
  pl_noall(run);
  EXPECT_TRUE(company.pick_rows().empty());
  EXPECT_EQ(run.next_seq, 62000);

  run.next_seq = 5;
  pl_noall(run);
  // List, warehouse, bin and product are the same as before, so winding the sequence back is what
  // makes the second key a duplicate.
  run.next_seq = 5;
  pl_noall(run);  // the same key again: duplicate
  EXPECT_EQ(company.pick_rows().size(), 1u);
  EXPECT_EQ(run.next_seq, 5);
  EXPECT_EQ(run.row_count, 1);
}

// No service record is set up for CARRIAGE, yet the row is written with W2 in its key. A service
// row is told from a stock row by its mark of -1, where an unbatched stock row has 0.
TEST(PickListRows, ServiceLineRowCarriesTheLinesWarehouseEvenWithoutItsRecord) {
  PickingCompany company("pick_rows_service");
  pick_run& run = company.run();
  company.line("SO2", 1, "S", "W2", "CARRIAGE", "", 1.0);
  run.list_no = "000001";
  run.separate_wh_flag = 0;
  pl_serv(run);
  const auto rows = company.pick_rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].key_warehouse, 2), "W2");
  EXPECT_DOUBLE_EQ(rows[0].service_mark, -1.0);
  EXPECT_STREQ(rows[0].queue_seq, "");
}

TEST(PickListRows, BatchRowsOfAFactorZeroLineTakeFactorOne) {
  PickingCompany company("pick_rows_batches");
  pick_run& run = company.run();
  company.line("SO3", 2, "P", "W1", "PROD1", "A-01", 7.0);
  run.line_row.conv_factor = 0.0;
  // Deliberately unlike the 7 allocated below, so that the transaction quantity shows which figure
  // a row was built from: the batch quantity times the factor, or this one.
  run.line_row.unit_qty_allocated = 14.0;
  // The queue key is warehouse 2, product 20 and entry number 6 characters. The last figure is
  // what is still free: 10 less the 4 allocated below leaves 6.
  company.queue("W1PROD1               000001", "B-01", 10.0, 6.0);
  company.queue("W1PROD1               000002", "B-02", 10.0, 7.0);
  company.allocation("W1PROD1               000001", "SSO3          2", 4.0);
  company.allocation("W1PROD1               000002", "SSO3          2", 3.0);
  // pl_all reads allocations and queue entries through the run's own handles, so they must be open
  // before it is called. The tests that use only pl_noall or pl_serv do without them.
  company.open_queue_tables();
  run.list_no = "000002";
  pl_all(run);

  const auto rows = company.pick_rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0].bin_location, 10), "B-01      ");
  EXPECT_STREQ(rows[0].queue_seq, "000001");
  EXPECT_DOUBLE_EQ(rows[0].list_qty, 4.0);
  EXPECT_DOUBLE_EQ(rows[0].conv_factor, 1.0);
  // With the line's factor of 0 this would come out as 0; factor 1 gives 4 x 1 = 4.
  EXPECT_DOUBLE_EQ(rows[0].trans_qty, 4.0);
  EXPECT_DOUBLE_EQ(rows[1].list_qty, 3.0);

  // The same line unbatched keeps its factor and takes the order-unit figure.
  run.list_no = "000003";
  pl_noall(run);
  const auto plain = company.pick_rows();
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_DOUBLE_EQ(plain[2].conv_factor, 0.0);
  EXPECT_DOUBLE_EQ(plain[2].trans_qty, 14.0);
}

// The line wants 10 and holds 4 + 3 = 7 of its own product. The 6 of P2 do not count and are
// dropped. Of the 3 missing, only 2 are free, in entry 000003, so the line ends at 9 and the
// shortage is told.
TEST(PickListRows, AllocatedLineTakesWhatIsMissingAndDropsAllocationsOfAnotherProduct) {
  PickingCompany company("pick_rows_allocate");
  stock_fixture::SettingBuffers().load();
  stock_settings.stock_run_mode = 2;
  pick_run& run = company.run();
  company.line("SO6", 1, "P", "01", "P1", "A-01", 10.0);
  // The stock record has more than the line needs, so the shortage comes from what the queue
  // entries have free.
  company.stock().add_stock_row("01P1", 20.0);
  company.queue("01P1                  000001", "B-01", 10.0, 0.0);
  company.queue("01P1                  000002", "B-02", 10.0, 0.0);
  company.queue("01P1                  000003", "B-03", 10.0, 2.0);
  company.queue("01P2                  000001", "C-01", 10.0, 4.0);
  company.allocation("01P1                  000001", "SSO6          1", 4.0);
  company.allocation("01P1                  000002", "SSO6          1", 3.0);
  company.allocation("01P2                  000001", "SSO6          1", 6.0);
  company.open_queue_tables();
  company.answer_popups();
  run.list_no = "000009";
  pl_all(run);
  EXPECT_NE(company.capture().find("is not for stock item"), std::string::npos) << company.capture();
  EXPECT_NE(company.capture().find("Not enough stock could be allocated"), std::string::npos) << company.capture();

  const auto rows = company.pick_rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_DOUBLE_EQ(rows[0].list_qty, 4.0);
  EXPECT_DOUBLE_EQ(rows[1].list_qty, 3.0);
  EXPECT_DOUBLE_EQ(rows[2].list_qty, 2.0);
  EXPECT_STREQ(rows[2].queue_seq, "000003");
  EXPECT_DOUBLE_EQ(run.qty_allocated, 9.0);
  const auto queue = company.stock().rows<stque_rec>("stque.m");
  // Entry 3 is the P2 one, last in key order: its 4 free and the 6 given back make 10.
  ASSERT_EQ(queue.size(), 4u);
  EXPECT_DOUBLE_EQ(queue[3].qty_free, 10.0);  // the other product's allocation given back
  for (const auto& allocation : company.stock().rows<stalloc_rec>("stalloc.m"))
    EXPECT_EQ(std::string(allocation.queue_key, 4), "01P1");
}

// A stock record without a decimals digit compares at the system's
// decimals: the 0.05 still missing is allocated, not rounded away.
TEST(PickListRows, AStockRecordWithoutDecimalsComparesAtTheSystems) {
  PickingCompany company("pick_rows_decimals");
  stock_fixture::SettingBuffers().load();
  stock_settings.stock_run_mode = 2;
  pick_run& run = company.run();
  company.line("SO7", 1, "P", "01", "P1", "A-01", 2.45);
  company.stock().add_stock_row("01P1", 20.0);
  company.queue("01P1                  000001", "B-01", 10.0, 5.0);
  company.allocation("01P1                  000001", "SSO7          1", 2.4);
  company.open_queue_tables();
  company.answer_popups();
  run.list_no = "000009";
  pl_all(run);
  // The quantities are summed because the test leaves open how many rows the 2.4 and the 0.05 are
  // spread over. Compared as whole numbers, 2.45 and 2.4 would both be 2 and nothing would seem
  // missing.
  double picked = 0.0;
  for (const oppick_rec& row : company.pick_rows()) picked += row.list_qty;
  EXPECT_NEAR(picked, 2.45, 1e-9);
  EXPECT_NEAR(run.qty_allocated, 2.45, 1e-9);
}

// A line whose decimals digit is blank (a space or nothing) takes the stock
// record's digit; a blank stock digit leaves the system's decimals.
TEST(PickListRows, ABlankLineDecimalsDigitTakesTheStockRecords) {
  const struct {
    char line_digit;
    char stock_digit;
    const char* expected;
  } cases[] = {{' ', '3', "3"}, {'\0', '3', "3"}, {'1', '3', "1"}, {' ', ' ', "2"}};
  // A new company for each case keeps the list table to one row. The third case shows that a digit
  // on the line wins over the stock record's, the last that with both blank the row gets the
  // system's 2.
  for (const auto& c : cases) {
    PickingCompany company("pick_rows_line_decimals");
    pick_run& run = company.run();
    company.line("SO5", 1, "P", "W1", "PROD1", "A-01", 2.0);
    run.line_row.qty_dec[0] = c.line_digit;
    stock_rec stock{};
    set_stock_key(stock, "W1", "PROD1");
    std::snprintf(stock.unit, sizeof stock.unit, "EA");
    stock.qty_decimals[0] = c.stock_digit;
    stock_fixture::StockCompany::write(company.stock().stock_path("stock.m"), &stock, sizeof stock);
    run.list_no = "000005";
    pl_noall(run);
    const auto rows = company.pick_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].qty_dp, c.expected) << '"' << c.line_digit << "\" \"" << c.stock_digit << '"';
  }
}

// The allocation points at entry 000009, which was never written. A missing entry still gives a
// row, with the bin as ten spaces because it is a fixed-width part of the key; a queue table that
// fails refuses the whole pass instead.
TEST(PickListRows, UnreadableQueueEntryGivesABlankBin) {
  PickingCompany company("pick_rows_no_queue");
  pick_run& run = company.run();
  company.line("SO4", 1, "P", "W1", "PROD1", "A-01", 2.0);
  company.allocation("W1PROD1               000009", "SSO4          1", 2.0);
  company.open_queue_tables();
  run.list_no = "000004";
  run.queue_row.bin[0] = 'Z';  // left over from an earlier line
  pl_all(run);
  const auto rows = company.pick_rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].bin_location, 10), std::string(10, ' '));
}

TEST(PickListRows, BackOrderRowFollowsTheLinesRow) {
  PickingCompany company("pick_rows_backs", "DA0609\n");
  pick_run& run = company.run();
  company.line("SO5", 3, "P", "W1", "PROD1", "A-01", 5.0);
  run.line_ext.dtpick = 2.0;
  run.back_orders_on = true;
  run.back_pick_rule = "LINES";
  picking_statics().include_backs_flag = -1;
  run.list_no = "000005";
  pl_noall(run);
  auto rows = company.pick_rows();
  ASSERT_EQ(rows.size(), 2u);
  // The back-order row has a blank bin and sorts first.
  EXPECT_EQ(std::string(rows[0].bin_location, 10), std::string(10, ' '));
  EXPECT_EQ(rows[0].pick_status[0], 'P');
  EXPECT_DOUBLE_EQ(rows[0].back_order_qty, 2.0);
  // A single space here, where an unbatched line's own row has an empty text.
  EXPECT_STREQ(rows[0].queue_seq, " ");
  EXPECT_DOUBLE_EQ(rows[1].list_qty, 5.0);

  // The whole quantity of 5 is now despatched, so the second list gets no row for the line itself,
  // only the back-order row, and its status is B instead of P. With the two rows of list 000005
  // that makes three.
  run.line_row.qty_despatched = 5.0;
  run.list_no = "000006";
  pl_noall(run);
  rows = company.pick_rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].pick_status[0], 'B');
}

// A stock record another user holds past the run's bound refuses the pass:
// nothing is allocated and no row of it stays.
TEST(PickListRows, AStockRecordHeldPastTheBoundRefusesThePass) {
  PickingCompany company("pick_rows_stock_held");
  stock_fixture::SettingBuffers().load();
  stock_settings.stock_run_mode = 2;
  pick_run& run = company.run();
  company.line("SO7", 1, "P", "01", "P1", "A-01", 2.0);
  company.stock().add_stock_row("01P1", 20.0);
  // All 10 are free, so the held stock record is the only thing that can stop the allocation.
  company.queue("01P1                  000001", "B-01", 10.0, 10.0);
  company.open_queue_tables();
  run.list_no = "000010";
  // Shortens the wait so that the bound is passed quickly. It is removed again below so that later
  // tests in the same process wait as usual.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.stock().stock_path("stock.m"), "01P1                  ", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    run.in_transaction = true;  // as in a pass: its messages are kept
    pl_all(run);
    // The failure is recorded on the transaction while pl_all simply returns, so a caller learns
    // of it from dbi_failedx or from the refused commit.
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_TRUE(company.pick_rows().empty());
  EXPECT_TRUE(company.stock().rows<stalloc_rec>("stalloc.m").empty());
}

// A stock table that fails (here its handle is gone) is not taken for a
// missing row: the pass's transaction is refused and nothing of it stays.
TEST(PickListRows, AnUnreadableAllocationOrQueueTableRefusesThePass) {
  for (const std::string table : {"stalloc.m", "stque.m"}) {
    PickingCompany company("pick_rows_unreadable");
    pick_run& run = company.run();
    company.line("SO8", 1, "P", "W1", "PROD1", "A-01", 2.0);
    // The line's 2 are fully allocated and the entry agrees with that, so the closed table is the
    // only reason for the pass to fail.
    company.queue("W1PROD1               000001", "B-01", 10.0, 8.0);
    company.allocation("W1PROD1               000001", "SSO8          1", 2.0);
    company.open_queue_tables();
    ASSERT_GE(dbi_close(table == "stque.m" ? run.stque_handle : run.stalloc_handle, 0), 0);
    run.list_no = "000011";
    ASSERT_GE(dbi_beginx(), 0);
    run.in_transaction = true;  // as in a pass: its messages are kept
    pl_all(run);
    ASSERT_NE(dbi_failedx(), nullptr) << table;
    EXPECT_NE(std::string(dbi_failedx()).find(table), std::string::npos) << dbi_failedx();
    EXPECT_LT(dbi_commitx(), 0);
    EXPECT_TRUE(company.pick_rows().empty()) << table;
  }
}

// A stock or service table that fails is not taken for a missing record
// (and the row written with the line's unit): the pass is refused.
TEST(PickListRows, AnUnreadableStockOrServiceTableRefusesThePass) {
  // Both writers look up a record for the line, pl_noall in stock.m and pl_serv in opserv.m, so
  // each is run with its own table closed.
  for (const bool service : {false, true}) {
    PickingCompany company("pick_rows_unit_unreadable");
    pick_run& run = company.run();
    company.line("SO9", 1, service ? "S" : "P", "W1", "PROD1", "A-01", 2.0);
    ASSERT_GE(dbi_close(service ? run.opserv_handle : run.stock_handle, 0), 0);
    run.list_no = "000011";
    ASSERT_GE(dbi_beginx(), 0);
    run.in_transaction = true;
    if (service)
      pl_serv(run);
    else
      pl_noall(run);
    const char* table = service ? "opserv.m" : "stock.m";
    ASSERT_NE(dbi_failedx(), nullptr) << table;
    EXPECT_NE(std::string(dbi_failedx()).find(table), std::string::npos) << dbi_failedx();
    EXPECT_LT(dbi_commitx(), 0);
    EXPECT_TRUE(company.pick_rows().empty()) << table;
  }
}

// An allocation of another product that cannot be erased (the table refuses
// deletions) ends the line at once: it is not tried again for ever, and the
// pass is refused with the allocation kept.
TEST(PickListRows, ABadAllocationThatCannotBeDroppedRefusesThePass) {
  PickingCompany company("pick_rows_bad_batch_kept");
  pick_run& run = company.run();
  company.line("SO8", 1, "P", "W1", "PROD1", "A-01", 2.0);
  company.queue("W1PROD2               000001", "B-01", 10.0, 8.0);
  company.allocation("W1PROD2               000001", "SSO8          1", 2.0);
  company.open_queue_tables();
  company.answer_popups();
  // The erase is what differs from the earlier test with another product's allocation, where it
  // succeeds and the line goes on to its remaining batches.
  ASSERT_TRUE(fixture::refuse_changes(company.stock().stock_path("stalloc.m"), "DELETE"));
  run.list_no = "000011";
  ASSERT_GE(dbi_beginx(), 0);
  run.in_transaction = true;
  pl_all(run);
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_TRUE(company.pick_rows().empty());
  EXPECT_EQ(company.stock().rows<stalloc_rec>("stalloc.m").size(), 1u);
}

}  // namespace
