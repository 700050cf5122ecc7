// Picking one order onto a list: its lines chosen and made rows, the list
// number recorded in the header, services-only orders taken back, the end
// of the row sequence, and a header held by another user.
#include "src/despatch/picking/create/pick_one_order.h"
#include "src/despatch/picking/pick_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/despatch/tests/picking_orders.h"
#include "tools/other_process.h"
#include "tools/stored_tables.h"

namespace {

using namespace picking_fixture;

// Reads on past the end of list_no on purpose: the key's fields follow one another in the row
// without terminators. In the keys compared below these are six characters of list, two of
// warehouse, ten of bin, twenty of product and four of sequence.
std::string key_of(const oppick_rec& row) { return std::string(row.list_no, pick_key_length); }
// Returns nothing; the outcome is in the run's counters and in the stored tables. No transaction
// is opened here, so a test that needs one puts pick_begin and pick_commit around the call.
void pick(pick_run& run, const char* order) {
  choose_order(run, order);
  run.gosub.call("do_order", [&] { do_order(run); });
}

// The order's two lines, of 6 and 4, take sequences 0000 and 0001, which leaves next_seq and
// row_count both at 2. Only the picked order's header gets the list number: the second stays empty
// and the fourth keeps the 000007 it had before.
TEST(PickOneOrder, TheOrdersLinesBecomeRowsAndTheHeaderNamesTheList) {
  const PickingRunCompany company(orders_f(), "pick_one_order");
  pick_run run;
  start_list(run);
  pick(run, "0000100");
  const auto rows = pick_rows(company);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(key_of(rows[0]), "000042  B1        P1                  0000");
  EXPECT_EQ(key_of(rows[1]), "000042  B2        P2                  0001");
  EXPECT_DOUBLE_EQ(rows[0].list_qty, 6.0);
  EXPECT_DOUBLE_EQ(rows[1].list_qty, 4.0);
  for (const auto& row : rows) EXPECT_STREQ(row.pick_status, "O");
  EXPECT_EQ(run.row_count, 2);
  EXPECT_EQ(run.next_seq, 2);
  const auto headers_after = headers(company);
  EXPECT_EQ(list_of(headers_after[0]), "000042");
  EXPECT_EQ(list_of(headers_after[1]), "");
  EXPECT_EQ(list_of(headers_after[3]), "000007");
}

// With services left out nothing of the order remains: no row, next_seq back at 5, row_count at 0
// and no list number in the header. With services included, the service line makes one row with
// sequence 5, next_seq becomes 6 and the header names the list. The second line, with quantity 0,
// makes no row in either case.
TEST(PickOneOrder, AnOrderOfServicesOnlyIsTakenBackWhenServicesAreLeftOut) {
  const std::string order = "table ophead.m\n" + header_text("0000200", "5") + "table opdet.m\n" +
                            line_text("0000200", 1, "S", "W1", "SV1", "", 1) +
                            line_text("0000200", 2, "C", "", "", "", 0);
  const struct {
    char include_services;
    size_t rows;
    int next_seq;
    const char* list;
  } cases[] = {{'n', 0, 5, ""}, {'y', 1, 6, "000042"}};
  for (const auto& c : cases) {
    const PickingRunCompany company(order, "pick_services_only");
    pick_run run;
    start_list(run);
    // Starting at 5 shows that the sequence goes back to where the order began and is not merely
    // reset to 0.
    run.next_seq = 5;
    run.include_services = c.include_services;
    pick(run, "0000200");
    EXPECT_EQ(pick_rows(company).size(), c.rows) << c.include_services;
    EXPECT_EQ(run.next_seq, c.next_seq) << c.include_services;
    EXPECT_EQ(run.row_count, c.next_seq - 5) << c.include_services;
    EXPECT_EQ(list_of(headers(company)[0]), c.list) << c.include_services;
  }
}

TEST(PickOneOrder, TheWarehouseRangeHoldsStockLinesOnly) {
  // Line 3 has nothing outstanding: passed over and not counted.
  const std::string order = "table ophead.m\n" + header_text("0000300", "5") + "table opdet.m\n" +
                            line_text("0000300", 1, "P", "W1", "P1", "B1", 2) +
                            line_text("0000300", 2, "S", "W1", "SV1", "", 1) +
                            line_text("0000300", 3, "P", "W2", "P3", "B3", 0);
  const PickingRunCompany company(order, "pick_warehouse_range");
  pick_run run;
  start_list(run);
  run.start_warehouse = "W2";
  pick(run, "0000300");
  const auto rows = pick_rows(company);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].product, 3), "SV1");
  EXPECT_EQ(run.order_lines_picked, 1);
  EXPECT_EQ(run.service_lines, 1);
  EXPECT_EQ(list_of(headers(company)[0]), "000042");
}

TEST(PickOneOrder, TheLastSequenceEndsTheOrdersLines) {
  PickingRunCompany company(orders_f(), "pick_last_sequence");
  company.script("<ENTER>\n");
  pick_run run;
  start_list(run);
  // One sequence is left for an order of two lines. The first line takes 61999, written z999, and
  // the second finds none.
  run.next_seq = 61999;
  pick(run, "0000100");
  const auto rows = pick_rows(company);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].seqno, 4), "z999");
  // Running out of sequences does not undo the order: the row already written stays on the list,
  // so the header has to name it.
  EXPECT_EQ(list_of(headers(company)[0]), "000042");
  const std::string capture = company.capture();
  const std::string full = fmsg("out_of_seq_no", nullptr);
  const std::size_t first = capture.find(full);
  ASSERT_NE(first, std::string::npos) << capture;
  // The search goes on one character past the first hit, so it fails only if the message was shown
  // exactly once.
  EXPECT_EQ(capture.find(full, first + 1), std::string::npos) << capture;
}

TEST(PickOneOrder, ARangeRunPassesOverAHeaderAnotherUserHolds) {
  const PickingRunCompany company(orders_f(), "pick_header_held");
  // The first function locks the header and the last one picks the order while the lock is held.
  // The last answers 0 when no row was written and the message was logged, and that number is what
  // the test checks afterwards.
  const int result = fixture::with_row_held(
      [&] {
        static int handle = -1;
        handle = dbi_open(company.file("op/ophead.m").c_str(), 1, 0, 0);
        // The key is the order number padded with blanks to its ten characters, plus the
        // terminator; an exact read needs the full width.
        char key[11] = "0000100   ";
        ophead_rec held{};
        EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &held, sizeof held), 0);
      },
      [](char) {},
      [&] {
        pick_run run;
        start_list(run);
        pick(run, "0000100");
        // In a range run nobody is asked about the held header. The message goes to the run log
        // under the program's name, which is why this company has no key script.
        const std::string line = std::string("op_pick_list: ") + fmsg("header_locked", "0000100   ", nullptr);
        const bool logged = fixture::run_log_text().find(line) != std::string::npos;
        return pick_rows(company).empty() && logged ? 0 : 1;
      });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(list_of(headers(company)[0]), "");
}

TEST(PickOneOrder, AnOrderWhoseOnlyLineGotNoRowStillGetsTheListNumber) {
  // Batches shown, but the product has no stock to allocate.
  PickingRunCompany company(orders_f(), "pick_no_row");
  company.script("<ENTER>\n<ENTER>\n");  // "cant_allocate" for each line
  pick_run run;
  start_list(run);
  run.show_batches = 'y';
  // The batch tables are opened before the order is picked, since with batches shown each stock
  // line looks there for something to allocate.
  open_queue(run);
  ASSERT_GE(run.stalloc_handle, 0);
  choose_order(run, "0000100");
  run.gosub.call("do_order", [&] { do_order(run); });
  EXPECT_TRUE(pick_rows(company).empty());
  // Both lines count as picked although neither made a row, and the header still gets the list
  // number. An order of services that are left out differs: it is taken back and its header stays
  // empty.
  EXPECT_EQ(run.order_lines_picked, 2);
  EXPECT_EQ(list_of(headers(company)[0]), "000042");
}

// With bundles in use a bundle line is followed at once by its components,
// in warehouse and product order, and then by the line after them; a bundle
// line without components by the very next line. The row sequences show the
// order in which the lines were picked.
TEST(PickOneOrder, BundleComponentsArePickedRightAfterTheirBundleLine) {
  const std::string component = "  732 \"B   1\"\n";
  const std::string orders = "table ophead.m\n" + header_text("0000300", "5") + header_text("0000310", "5") +
                             "table opdet.m\n" + line_text("0000300", 1, "B", "W1", "BUN", "K1", 1) +
                             line_text("0000300", 2, "P", "W1", "P2", "B2", 2) + component +
                             line_text("0000300", 3, "P", "W1", "P1", "B1", 3) + component +
                             line_text("0000300", 4, "P", "W1", "P4", "B4", 4) +
                             line_text("0000310", 1, "B", "W1", "BUN2", "K2", 1) +
                             line_text("0000310", 2, "P", "W1", "P5", "B5", 5);
  const PickingRunCompany company(orders, "pick_bundle_walk", {"DA0651"});
  pick_run run;
  start_list(run);
  pick(run, "0000300");
  pick(run, "0000310");
  // Keyed by product, which works because no product occurs twice in the two orders.
  std::map<std::string, std::string> sequence_of;
  for (const auto& row : pick_rows(company))
    sequence_of[trimmed_right(std::string(row.product, 20))] = std::string(row.seqno, 4);
  const std::map<std::string, std::string> expected = {{"BUN", "0000"}, {"P1", "0001"},   {"P2", "0002"},
                                                       {"P4", "0003"},  {"BUN2", "0004"}, {"P5", "0005"}};
  EXPECT_EQ(sequence_of, expected);
}

// A row of the order's lines or of its list rows that cannot be read fails
// the pass: the order is never put on the list short of its later lines, nor
// left with service rows that should have been taken back.
TEST(PickOneOrder, ARowThatCannotBeReadFailsThePass) {
  const std::string services = "table ophead.m\n" + header_text("0000200", "5") + "table opdet.m\n" +
                               line_text("0000200", 1, "S", "W1", "SV1", "", 1) +
                               line_text("0000200", 2, "S", "W1", "SV2", "", 1);
  const struct {
    const char* name;
    std::string company;
    const char* order;
    const char* table;
    const char* damage;
    char include_services;
  } cases[] = {
      {"line", orders_f(), "0000100", "op/opdet.m", "k1 = CAST('0000100      2' AS BLOB)", 'y'},
      {"list row", services, "0000200", "op/oppick.m", "1", 'n'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PickingRunCompany company(c.company, std::string("pick_damaged_") + c.name[0]);
    company.script("<ENTER>\n<ENTER>\n");
    pick_run run;
    start_list(run);
    run.include_services = c.include_services;
    // The list row is damaged once it is written: the trigger spoils it.
    fixture::TableDatabase db(company.file(c.table));
    ASSERT_TRUE(db.found());
    const std::string damage =
        std::string(c.table) == "op/oppick.m"
            ? "CREATE TRIGGER spoil AFTER INSERT ON rows BEGIN UPDATE rows SET record = x'00' WHERE rowid = "
              "new.rowid; END"
            : std::string("UPDATE rows SET record = x'00' WHERE ") + c.damage;
    // Must run before the order is picked: the trigger acts only on rows inserted after it exists.
    // A record of a single byte is far too short to be read as a row.
    ASSERT_TRUE(db.run_on_rows(damage.c_str()));
    ASSERT_TRUE(pick_begin(run));
    pick(run, c.order);
    // do_order's failure shows here: the commit is refused and the header stays without a list
    // number, even where a row had already been written.
    EXPECT_FALSE(pick_commit(run));
    EXPECT_EQ(list_of(headers(company)[0]), "");
  }
}

}  // namespace
