// Orders and lines against a transport-planning selection.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/transport/transport_selection.h"
#include "tools/run_company.h"

namespace {

// ORD1 planned as a whole in batch 00000005, load 00000002; ORD2 line 1 in
// batch 00000009, load 00000001.
constexpr const char* kDetails = R"(
table optrnsd.m
row
key "ORD1"
batch_load_drop "0000000500000002001"
row
key "ORD2         1"
batch_load_drop "0000000900000001001"
)";

// Starts from a zeroed selection, so a bound left empty is open. The status range is one text,
// "from to"; a single value stands for that status alone.
transport_selection selection(const char* status, const char* batch_from, const char* batch_to,
                              const char* load_from = "", const char* load_to = "") {
  transport_selection s{};
  std::snprintf(s.status_range, sizeof s.status_range, "%s", status);
  std::snprintf(s.batch_from, sizeof s.batch_from, "%s", batch_from);
  std::snprintf(s.batch_to, sizeof s.batch_to, "%s", batch_to);
  std::snprintf(s.load_from, sizeof s.load_from, "%s", load_from);
  std::snprintf(s.load_to, sizeof s.load_to, "%s", load_to);
  return s;
}

}  // namespace

TEST(TransportSelection, OrdersAndLinesAgainstStatusBatchAndLoad) {
  fixture::RunCompany company(kDetails, "transport_selection");
  // Level 0 is planned as a whole order, 1 by line and 2 not at all. An answer of -1 passes and 0
  // rejects. The reason is 1 when the batch is out of range and 2 when the load is; a rejection by
  // status, by level or for want of a detail row leaves 0. With line_mode 1 the line's own
  // required flag and status decide, so "0 0" rejects a line in status 1 whatever its batch.
  const struct {
    transport_selection selection;
    const char* order;
    char level, order_status;
    char required, line_status;
    int line_mode;
    int passes, reason;
  } cases[] = {
      {selection("", "", ""), "ORD9", '2', '0', 'N', '0', 0, -1, 0},          // no selection: all pass
      {selection("1 2", "", ""), "ORD9", '0', '2', ' ', ' ', 0, -1, 0},       // no detail row needed
      {selection("1 2", "", ""), "ORD9", '0', '3', ' ', ' ', 0, 0, 0},
      {selection("1", "", ""), "ORD9", '0', '2', ' ', ' ', 0, 0, 0},          // "1" alone: status 1 only
      {selection("1", "", ""), "ORD9", '0', '1', ' ', ' ', 0, -1, 0},
      {selection("1 2", "", ""), "ORD9", '2', '1', ' ', ' ', 0, 0, 0},        // not planned
      {selection("", "00000004", ""), "ORD1", '0', '1', ' ', ' ', 0, -1, 0},  // open upper end
      {selection("", "00000006", ""), "ORD1", '0', '1', ' ', ' ', 0, 0, 1},
      {selection("", "00000001", "00000004"), "ORD1", '0', '1', ' ', ' ', 0, 0, 1},
      {selection("", "", "", "00000003", ""), "ORD1", '0', '1', ' ', ' ', 0, 0, 2},
      {selection("", "00000005", "00000005"), "ORD9", '0', '1', ' ', ' ', 0, 0, 0},  // no detail row
      {selection("", "00000001", ""), "ORD2", '1', '1', ' ', ' ', 0, -1, 0},  // by line: asked per line
      {selection("", "00000001", ""), "ORD2", '1', '1', 'Y', '1', 1, -1, 0},
      {selection("", "00000001", ""), "ORD2", '1', '1', 'N', '1', 1, 0, 0},
      {selection("0 0", "", ""), "ORD2", '1', '1', 'Y', '1', 1, 0, 0},
  };
  for (const auto& k : cases) {
    // Zeroed structures need just the first character of each column set.
    ophead_xstruct header_ext{};
    header_ext.planning_level[0] = k.level;
    header_ext.planning_status[0] = k.order_status;
    opdet_xstruct line_ext{};
    line_ext.planning_required[0] = k.required;
    line_ext.planning_status[0] = k.line_status;
    // Ten characters of order, four of line number and the terminator make 15, the same layout as
    // the fixture's "ORD2         1" key.
    char line_key[15];
    std::snprintf(line_key, sizeof line_key, "%-10.10s   1", k.order);
    // Reset for each case, so a reason from an earlier rejection cannot carry over into the next
    // comparison.
    int reason = 0;
    EXPECT_EQ(TransportSelectionMatch(&k.selection, k.order, &header_ext, line_key, &line_ext, &reason, k.line_mode),
              k.passes)
        << (&k - cases);
    // The cases have no names, so a failure prints the index of its row, counted from 0.
    EXPECT_EQ(reason, k.reason) << (&k - cases);
  }
}
