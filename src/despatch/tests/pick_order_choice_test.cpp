// The order chosen for a picking list: which orders may be picked and
// whether an order is already on a list.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/despatch/picking/create/pick_order_choice.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/tests/picking_fixture.h"

namespace {

using picking_fixture::PickingCompany;

ophead_rec header_with(const char* status, const char* hold) {
  ophead_rec header{};
  std::snprintf(header.status, sizeof header.status, "%s", status);
  std::snprintf(header.hold_indicator, sizeof header.hold_indicator, "%s", hold);
  return header;
}

// Statuses 5 and 6 may be picked; 4 only while include_backs_flag is set, here to -1; 3 and 7 not
// even then. A hold of H or h refuses an order whose status would do.
TEST(PickOrderChoice, OrdersAwaitingDespatchAndNotHeldMayBePicked) {
  const struct {
    const char* status;
    const char* hold;
    int include_backs;
    int expected;
  } cases[] = {{"5", "", 0, 1}, {"6", "", 0, 1}, {"4", "", 0, 0}, {"4", "", -1, 1},
               {"5", "H", 0, 0}, {"5", "h", 0, 0}, {"3", "", -1, 0}, {"7", "", -1, 0}};
  for (const auto& c : cases) {
    picking_statics().include_backs_flag = c.include_backs;
    EXPECT_EQ(pick_order_status_ok(header_with(c.status, c.hold)), c.expected) << c.status << c.hold;
  }
  // The statics are shared by the whole process, so the last case's flag must not reach later
  // tests.
  picking_statics() = {};
}

TEST(PickOrderChoice, OtherStatusesLeaveTheTextAlone) {
  std::string text = "kept";
  EXPECT_EQ(pick_status_text(text, header_with("3", "")), 0);
  EXPECT_EQ(text, "kept");
  pick_status_text(text, header_with("5", ""));
  EXPECT_NE(text, "kept");
}

TEST(PickOrderChoice, OrderIsOnAListOnlyWhenTheListHasRows) {
  PickingCompany company("pick_set_update");
  company.pick_row("000124", "X1", 0, "", 0.0);
  pick_run& run = company.run();
  const struct {
    const char* list;
    int expected;
  } cases[] = {{"", 0}, {"000123", 0}, {"000124", -1}, {"000125", 0}};
  // Only 000124 has a row. 000123 and 000125 lie directly on either side, so a neighbouring key
  // must not be taken for a match.
  for (const auto& c : cases) {
    // Neither possible answer, so both 0 and -1 are shown to be set by set_update. Its own result
    // is true either way and does not say whether the list exists.
    run.update_mode = 7;
    std::snprintf(run.header_row.picking_status, sizeof run.header_row.picking_status, "%s", c.list);
    EXPECT_TRUE(set_update(run)) << '"' << c.list << '"';
    EXPECT_EQ(run.update_mode, c.expected) << '"' << c.list << '"';
  }
}

}  // namespace
