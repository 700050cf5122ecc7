// The start and end entries of the picking-list runs in the system log.
#include "src/despatch/picking/pick_run_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/sysopen.h"
#include "src/despatch/tests/picking_orders.h"

namespace {

using namespace picking_fixture;

// The start entry is logged before row_count is set, so the 5 can only come from the end entry.
// Both entries carry the same batch_so_list action text, which is how the test finds each of them.
TEST(PickRunLog, ABatchRunLogsItsFirstTenOrdersAndItsRowCount) {
  const PickingRunCompany company("", "pick_run_log");
  pick_run run;
  start_list(run, 'b');
  run.print_list = 'd';
  const char* batch[] = {"0000300", "0000120", "0000250"};
  // The orders go into slots 1 to 3 and slot 0 is left alone, because batch_orders is counted from
  // 1.
  for (int i = 0; i < 3; ++i) std::snprintf(run.batch_orders[i + 1], 12, "%s", batch[i]);
  run.gosub.call("log_sbrun", [&] { log_sbrun(run); });
  run.row_count = 5;
  run.gosub.call("log_ebrun", [&] { log_ebrun(run); });
  const std::string log = system_log();
  const std::string action = fmsg("batch_so_list", nullptr);
  const std::size_t start = log.find(action);
  ASSERT_NE(start, std::string::npos) << log;
  EXPECT_NE(log.find("000042", start), std::string::npos) << log;
  EXPECT_NE(log.find("Print list: d"), std::string::npos) << log;
  const std::size_t list = log.find("Orders:\n  0000300\n  0000120\n  0000250\n");
  ASSERT_NE(list, std::string::npos) << log;
  // Searching from start + 1 skips the start entry's own action text, so this hit is the end
  // entry.
  const std::size_t end = log.find(action, start + 1);
  ASSERT_NE(end, std::string::npos) << log;
  // 38 is the length of the text found at list: 8 characters for "Orders:" with its line break,
  // then 3 lines of 10. What lies between there and the end entry must name no further order.
  EXPECT_EQ(log.substr(list + 38, end - list - 38).find("0000"), std::string::npos) << log;  // 4 to 10 empty
  EXPECT_NE(log.find("Rows: 5", end), std::string::npos) << log;
  EXPECT_EQ(run.row_count_text, "5");
}

TEST(PickRunLog, ARangeRunLogsItsRangesWithoutTransportValues) {
  const PickingRunCompany company("", "pick_run_log_range");
  pick_run run;
  start_list(run);
  run.start_order = "0000100";
  run.end_order = "0000199";
  run.start_customer = "C1";
  run.gosub.call("log_srrun", [&] { log_srrun(run); });
  const std::string log = system_log();
  EXPECT_NE(log.find("Orders: 0000100    0000199"), std::string::npos) << log;
  EXPECT_NE(log.find("C1"), std::string::npos) << log;
  // No transport range is set on this run, so even the prompt of the carrier range must be
  // missing, not just its values.
  EXPECT_EQ(log.find(fmsg("tp_carrier_rnge_prpt", nullptr)), std::string::npos) << log;
}

}  // namespace
