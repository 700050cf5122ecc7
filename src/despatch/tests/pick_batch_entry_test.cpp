// The batch of orders typed on the form "orders": each refused order shows
// its reason, accepted orders close up to the front, at most 19 rows.
#include "src/despatch/picking/create/pick_batch_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/despatch/tests/picking_orders.h"

namespace {

using namespace picking_fixture;

const std::string orders = "table ophead.m\n" + header_text("0000100", "5") + header_text("0000110", "5", "H") +
                           header_text("0000120", "4") + header_text("0000130", "5", "", "000007");

struct Batch {
  int key;
  std::vector<std::string> slots;
  int count;
  int rows;
  std::string capture;
};

Batch enter(const char* tag, const std::string& keys, int include_backs = 0) {
  PickingRunCompany company(orders, tag);
  pick_run run;
  start_list(run, 'b');
  picking_statics().include_backs_flag = include_backs;
  company.script(keys);
  run.gosub.call("enter_batch", [&] { enter_batch(run); });
  picking_statics() = {};
  Batch batch{*Getfnkey(), {}, run.batch_count, run.batch_rows, company.capture()};
  for (int i = 1; i <= 19; ++i) batch.slots.emplace_back(run.batch_orders[i]);
  return batch;
}

TEST(PickBatchEntry, RefusedOrdersShowTheirReasonAndTheListClosesUp) {
  // Rows 1 (held) and 5 (missing) refused; the input resumes at row 5,
  // which is retyped, and row 1 is emptied.
  const Batch batch = enter("pick_batch_entry",
                            "0000110\n0000100\n<DOWN>\n<DOWN>\n0000999<F9>\n"
                            "0000100<UP>\n<UP>\n<UP>\n<UP>\n<CLEAR><F9>\n");
  EXPECT_EQ(batch.key, fkey::accept);
  EXPECT_EQ(batch.rows, 19);
  EXPECT_EQ(batch.count, 2);  // an order typed twice counts twice
  EXPECT_EQ(batch.slots[0], "0000100");
  EXPECT_EQ(batch.slots[1], "0000100");
  for (int i = 2; i < 19; ++i) EXPECT_EQ(batch.slots[i], "") << i + 1;
  EXPECT_NE(batch.capture.find("Not awaiting despatch, held or on a list"), std::string::npos) << batch.capture;
  EXPECT_NE(batch.capture.find("No such order"), std::string::npos) << batch.capture;
}

TEST(PickBatchEntry, OrdersOnAListOrBackOrdersAreRefused) {
  const struct {
    const char* order;
    int include_backs;
    bool accepted;
  } cases[] = {{"0000130", 0, false}, {"0000120", 0, false}, {"0000120", 1, true}};
  for (const auto& c : cases) {
    const Batch batch = enter("pick_batch_status", std::string(c.order) + "<F9>\n<F1>\n", c.include_backs);
    EXPECT_EQ(batch.key, c.accepted ? fkey::accept : fkey::abandon) << c.order;
    EXPECT_EQ(batch.capture.find("Not awaiting despatch") == std::string::npos, c.accepted) << c.order;
  }
}

// An order table that fails is not taken for an order that is not there.
TEST(PickBatchEntry, AnUnreadableOrderIsNotCalledMissing) {
  PickingRunCompany company(orders, "pick_batch_unreadable");
  pick_run run;
  start_list(run, 'b');
  ASSERT_GE(dbi_close(run.ophead_handle, 0), 0);
  company.script("0000100<F9>\n<F1>\n");
  run.gosub.call("enter_batch", [&] { enter_batch(run); });
  picking_statics() = {};
  EXPECT_EQ(*Getfnkey(), fkey::abandon);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The order cannot be read"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("No such order"), std::string::npos) << capture;
}

TEST(PickBatchEntry, AnEmptyListIsNotAccepted) {
  const Batch batch = enter("pick_batch_empty", "<F9>\n<F1>\n");
  EXPECT_EQ(batch.key, fkey::abandon);
  EXPECT_EQ(batch.count, 0);
}

TEST(PickBatchEntry, TaggedOrdersReplaceTheList) {
  // The look-up shows only 0000100 (the others cannot be picked); F5 tags it.
  const Batch batch = enter("pick_batch_lookup", "0000130<F2>\n<F5>\n<F9>\n<F9>\n");
  EXPECT_EQ(batch.key, fkey::accept);
  EXPECT_EQ(batch.slots[0], "0000100   ");  // the header's key
  EXPECT_EQ(batch.slots[1], "");
}

}  // namespace
