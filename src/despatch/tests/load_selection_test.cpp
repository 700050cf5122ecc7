// Despatch by load: the check of a typed batch and route, the lines the
// look-up offers, and the reader of the lines of each accepted load.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/datafile/access/file_open.h"
#include "src/despatch/bulk/load_selection.h"
#include "src/despatch/tests/despatch_confirmation_company.h"

namespace {

using despatch_fixture::DespatchCompany;

// Batch B1 planned, B3 being planned again; orders 100 and 300 awaiting
// despatch, 400 not.
constexpr const char* plan_rows = R"(
table tpexpb.m
row
  0 "B1"
  101 "2"
row
  0 "B3"
  101 "3"
table ophead.m
row
  0 "0000000100"
  338 "6"
row
  0 "0000000300"
  338 "6"
row
  0 "0000000400"
  338 "5"
table optrnsd.m
row
  0 "0000000100   1"
  18 "B1      R1      001"
row
  0 "0000000400   1"
  18 "B1      R1      002"
row
  0 "0000000300   1"
  18 "B2      R1      001"
row
  0 "0000000300   2"
  18 "B3      R1      001"
)";

optrnsd_rec plan_line(const char* key, const char* load) {
  optrnsd_rec line{};
  std::snprintf(line.key, sizeof line.key, "%s", key);
  std::snprintf(line.batch_load_drop, sizeof line.batch_load_drop, "%s", load);
  return line;
}

TEST(LoadSelection, CheckNamesTheFieldToTypeAgain) {
  DespatchCompany company(plan_rows, "load_check");
  const struct {
    const char *batch, *route;
    int result, field;
  } cases[] = {{"B1", "R1", -1, 0}, {"B1", "R9", 0, 2}, {"B9", "R1", 0, 1}, {"B0", "R1", 0, 1}, {"", "", 0, 1}};
  for (const auto& c : cases) {
    int field = 0;
    EXPECT_EQ(batch_route_check(c.batch, c.route, &field), c.result) << c.batch << "/" << c.route;
    EXPECT_EQ(field, c.field) << c.batch << "/" << c.route;
  }
}

TEST(LoadSelection, LookUpOffersPlannedBatchesOfOrdersAwaitingDespatch) {
  DespatchCompany company(plan_rows, "load_offered");
  EXPECT_EQ(load_line_despatchable(plan_line("0000000100   1", "B1      R1      001")), 1);
  EXPECT_EQ(load_line_despatchable(plan_line("0000000400   1", "B1      R1      002")), 0);
  // No planning-batch row, and a batch being planned again.
  EXPECT_EQ(load_line_despatchable(plan_line("0000000300   1", "B2      R1      001")), 0);
  EXPECT_EQ(load_line_despatchable(plan_line("0000000300   2", "B3      R1      001")), 0);
  EXPECT_EQ(load_line_despatchable(plan_line("0000000900   1", "B1      R1      003")), 0);
}

// A load read to its end, then an earlier one accepted: the reader starts
// again at the new load's first line.
TEST(LoadSelection, EachAcceptedLoadIsReadFromItsStart) {
  DespatchCompany company(plan_rows, "load_reader", {}, "B2<DOWN>R1<F9>\nB1<DOWN>R1<F9>\n");
  setapp("op", "despatch_confirm", 10);
  FileOpen(optrnsd_file, 1, 0);
  const int handle = FileHandle(optrnsd_file, 1);
  const auto orders_of_load = [&](load_selection& selection) {
    bulk_despatch_by_load_entry(selection);
    EXPECT_EQ(*Getfnkey(), fkey::accept) << company.capture();
    std::string orders;
    optrnsd_rec line{};
    while (next_load_line(&line, selection, handle)) orders += std::string(line.key, 10) + " ";
    return orders;
  };
  load_selection selection{};
  EXPECT_EQ(orders_of_load(selection), "0000000300 ");
  EXPECT_EQ(orders_of_load(selection), "0000000100 0000000400 ");
  EXPECT_STREQ(selection.batch, "B1");
}

}  // namespace
