// The print-line subroutines: the stock record of a row, the batch check's
// letters and expiry, the status notes and the grouped line of one order
// line's rows.
#include "src/despatch/picking/print/pick_print_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "src/despatch/tests/picking_fixture.h"

namespace {

using picking_fixture::PickingCompany;

// Warehouse in two characters, product in twenty and queue sequence in six, 28 in all. It names
// the same batch as the fields prepare_row fills in, which is how the row finds it.
constexpr const char* queue_key = "W1P1                  000001";

void prepare_row(pick_run& run, char status, double quantity) {
  run.pick_row = {};
  pick_row_key(run.pick_row, "000042", "W1", "B1", "P1", 0);
  std::snprintf(run.pick_row.stock_wh, sizeof run.pick_row.stock_wh, "W1");
  std::snprintf(run.pick_row.queue_seq, sizeof run.pick_row.queue_seq, "000001");
  std::snprintf(run.pick_row.line_ref, sizeof run.pick_row.line_ref, "SO1          1");
  run.pick_row.pick_status[0] = status;
  run.pick_row.list_qty = quantity;
  // The allocation is looked for under the order line's reference with an S in front, so this must
  // agree with line_ref above and with the reference the tests give their allocations.
  run.alloc_ref = "SSO1          1";
}

char batch_letter(pick_run& run, char status, double quantity) {
  prepare_row(run, status, quantity);
  run.gosub.call("set_batch", [&] { set_batch(run); });
  return run.pick_row.pick_status[0];
}

// The row wants 5. Without a queue row the letter is G. Without an allocation, 5 free are enough
// and give F, while 4 are too few and give A. With an allocation its quantity decides, whatever is
// free: 3 gives Q and 5 gives O.
TEST(PickPrintLines, TheBatchCheckLetters) {
  const struct {
    bool queue;
    double free_qty;
    double allocated;  // 0: no allocation row
    char letter;
  } cases[] = {{false, 0, 0, 'G'}, {true, 5, 0, 'F'}, {true, 4, 0, 'A'}, {true, 9, 3, 'Q'}, {true, 9, 5, 'O'}};
  for (const auto& c : cases) {
    // A row marked X keeps its letter in every case; the check changes only rows that start with
    // O.
    for (const char start : {'O', 'X'}) {
      PickingCompany company("pick_batch_letters");
      pick_run& run = company.run();
      if (c.queue) company.queue(queue_key, "B1", 10, c.free_qty);
      if (c.allocated > 0) company.allocation(queue_key, "SSO1          1", c.allocated);
      company.open_queue_tables();
      const char expected = start == 'X' ? 'X' : c.letter;
      EXPECT_EQ(batch_letter(run, start, 5), expected) << c.queue << " " << c.free_qty << " " << c.allocated;
    }
  }
}

// A queue or allocation table that fails gives no letter (the batch is not
// called gone or free); the failure is kept for the print to tell.
TEST(PickPrintLines, AnUnreadableBatchGivesNoLetter) {
  for (const bool queue_table : {true, false}) {
    PickingCompany company("pick_batch_unreadable");
    pick_run& run = company.run();
    // The batch exists with 9 free and no allocation, which would give F if both tables could be
    // read. An O that stays therefore shows that the check stopped at the failure.
    company.queue(queue_key, "B1", 10, 9);
    company.open_queue_tables();
    ASSERT_GE(dbi_close(queue_table ? run.stque_handle : run.stalloc_handle, 0), 0);
    run.print.read_failure = 0;
    EXPECT_EQ(batch_letter(run, 'O', 5), 'O') << queue_table;
    EXPECT_LT(run.print.read_failure, 0) << queue_table;
  }
}

// The date required is 15/01/15. Only a batch whose expiry lies before that day is expired: the
// day itself still passes, and so does an empty date.
TEST(PickPrintLines, ExpiryAgainstTheDateRequired) {
  const struct {
    const char* expiry;
    bool expired;
  } cases[] = {{"01/01/15", true}, {"", false}, {"15/01/15", false}, {"31/01/15", false}};
  for (const auto& c : cases) {
    PickingCompany company("pick_batch_expiry");
    pick_run& run = company.run();
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-28.28s", queue_key);
    std::snprintf(row.expiry_date, sizeof row.expiry_date, "%s", c.expiry);
    row.inspected[0] = 'I';
    row.qty_free = 5;
    stock_fixture::StockCompany::write(company.stock().stock_path("stque.m"), &row, sizeof row);
    company.open_queue_tables();
    run.print.required_day = datchk("15/01/15");
    batch_letter(run, 'O', 5);
    EXPECT_EQ(std::string(run.print.inspected), c.expired ? fmsg("expired_code", nullptr) : "I") << c.expiry;
    EXPECT_EQ(std::string(run.print.expiry_date), c.expiry);
  }
}

TEST(PickPrintLines, AServiceRowHasNoBatch) {
  PickingCompany company("pick_batch_service");
  pick_run& run = company.run();
  company.queue(queue_key, "B1", 10, 10);
  company.open_queue_tables();
  prepare_row(run, 'O', 1);
  run.pick_row.service_mark = -1.0;
  // Left over as if from a previous row, to show that set_batch empties the print fields for a
  // service. The queue row stays empty too, although a batch with the same key is there to be
  // found.
  std::snprintf(run.print.inspected, sizeof run.print.inspected, "old");
  run.gosub.call("set_batch", [&] { set_batch(run); });
  EXPECT_EQ(run.pick_row.pick_status[0], 'O');
  EXPECT_STREQ(run.print.inspected, "");
  EXPECT_STREQ(run.queue_row.queue_key, "");
}

// The note is padded or cut to 79 characters. Letters are told apart by case: X is a deleted line,
// while x gets the original note, as do E, O and a blank. P and B share one note.
TEST(PickPrintLines, StatusNotes) {
  PickingCompany company("pick_status_notes");
  pick_run& run = company.run();
  const struct {
    char letter;
    const char* key;
  } cases[] = {{'X', "line_deleted"},    {'C', "line_changed"},    {'N', "line_new"},
               {'A', "line_allocation"}, {'F', "line_free"},       {'G', "line_batch_gone"},
               {'Q', "line_batch_qty"},  {'P', "back_order_pick"}, {'B', "back_order_pick"},
               {'E', "line_original"},   {'O', "line_original"},   {' ', "line_original"},
               {'x', "line_original"}};
  for (const auto& c : cases) {
    run.pick_row.pick_status[0] = c.letter;
    run.gosub.call("set_stat", [&] { set_stat(run); });
    char expected[80];
    std::snprintf(expected, sizeof expected, "%-79.79s", fmsg(c.key, nullptr));
    EXPECT_STREQ(run.print.status, expected) << c.letter;
  }
}

// No stock record exists, so the flags are set to S and F, and the BOX of the row before is
// cleared. The status is negative, but read_failure stays 0.
TEST(PickPrintLines, AMissingStockRecordCountsAsSerialAndTraced) {
  PickingCompany company("pick_read_stock");
  pick_run& run = company.run();
  std::snprintf(run.stock_row.despatch_unit, sizeof run.stock_row.despatch_unit, "BOX");
  prepare_row(run, 'O', 1);
  run.gosub.call("read_stock", [&] { read_stock(run); });
  EXPECT_LT(run.status, 0);
  EXPECT_EQ(run.stock_row.serial_flag[0], 'S');
  EXPECT_EQ(run.stock_row.batch_flag[0], 'F');
  EXPECT_STREQ(run.stock_row.despatch_unit, "") << "nothing of the previous row is kept";
  EXPECT_EQ(run.print.read_failure, 0) << "a missing record is no failure";
  // A row without a warehouse has no stock record to look for: the read is passed over, and the 7
  // set below is still in the status afterwards.
  run.pick_row.stock_wh[0] = '\0';
  run.status = 7;
  run.gosub.call("read_stock", [&] { read_stock(run); });
  EXPECT_EQ(run.status, 7);

  // A stock table that fails is kept for the print to tell.
  prepare_row(run, 'O', 1);
  // The flags come out the same as for a missing record, so only read_failure tells the two apart.
  ASSERT_GE(dbi_close(run.stock_handle, 0), 0);
  run.gosub.call("read_stock", [&] { read_stock(run); });
  EXPECT_EQ(run.stock_row.serial_flag[0], 'S');
  EXPECT_LT(run.print.read_failure, 0);
}

}  // namespace
