// Operation and route costing at the hourly rates of the resource tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "platform/core/storage/dbi.h"
#include "src/mrp/works_orders/operation_cost.h"
#include "tools/table_opens.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

constexpr const char* kOperationCostCompany = R"(
system WSFILESDD "ws/"
system WSRATEFACT "1"
table wsmc.m
row
  code "MC1"
  72 60.0
  80 60.0
table wswc.m
row
  code "WC1"
  208 120.0
table wssk.m
row
  code "SK1"
  202 30.0
table wsem.m
row
  code "EM1"
  126 0.0
table wsrouth.m
row
  route_key "01ASSY"
  batch_size 10.0
table wsroutd.m
row
  route_key "01ASSY                010 "
  120 10
  132 40
  144 "MC1"
  156 "M"
row
  route_key "01ASSY                010A"
  120 10
  144 "MC1"
  156 "M"
row
  route_key "01ASSY                020 "
  34 "C"
  120 10
  144 "MC1"
  156 "M"
)";

wo_operation_record operation_cost_machine(double quantity) {
  wo_operation_record operation;
  operation.quantity = quantity;
  operation.resource_type = 'M';
  std::strcpy(operation.resource_code, "MC1");
  operation.setup_minutes = 10;
  operation.run_minutes = 40;
  std::strcpy(operation.setup_labour_code, "SK1");
  operation.setup_labour_type = 'S';
  std::strcpy(operation.run_labour_code, "EM1");
  operation.run_labour_type = 'O';
  operation.overhead_percentage = 10;
  return operation;
}

TEST(OperationCost, MachineAndLabourOverBatches) {
  const fixture::RunCompany company(kOperationCostCompany, "operation_cost");
  double accumulator[kOperationAccumulator] = {};
  EXPECT_EQ(operation_cost_add(operation_cost_machine(25), accumulator, 10), -1);
  EXPECT_DOUBLE_EQ(accumulator[1], 15);  // 10 setup minutes x 0.5 x 3 batches
  EXPECT_DOUBLE_EQ(accumulator[2], 70);  // 10 x 1 x 3 + 40 run minutes once
  EXPECT_DOUBLE_EQ(accumulator[3], 0);
  EXPECT_DOUBLE_EQ(accumulator[5], 8.5);
  EXPECT_DOUBLE_EQ(accumulator[6], 30);
  EXPECT_DOUBLE_EQ(accumulator[7], 40);

  struct Case {
    double quantity, batch, setup_minutes;
  };
  const Case cases[] = {{20, 10, 20}, {25, 10, 30}, {25, 0, 10}};  // batch 0 counts one batch
  for (const Case& c : cases) {
    double batches[kOperationAccumulator] = {};
    operation_cost_add(operation_cost_machine(c.quantity), batches, c.batch);
    EXPECT_DOUBLE_EQ(batches[6], c.setup_minutes) << c.quantity << "/" << c.batch;
  }

  wo_operation_record subcontract = operation_cost_machine(25);
  subcontract.operation_type = 'Y';
  subcontract.run_quantity = 5;  // run minutes per 5 made
  double outside[kOperationAccumulator] = {};
  operation_cost_add(subcontract, outside, 10);
  EXPECT_DOUBLE_EQ(outside[3], 15 + 30 + 200);
  EXPECT_DOUBLE_EQ(outside[1] + outside[2], 0);
  EXPECT_DOUBLE_EQ(outside[7], 200);

  wo_operation_record comment = operation_cost_machine(25);
  comment.operation_type = 'C';
  double none[kOperationAccumulator] = {};
  EXPECT_EQ(operation_cost_add(comment, none, 10), 0);
  EXPECT_DOUBLE_EQ(none[2], 0);
}

TEST(OperationCost, RouteCostsItsMainOperations) {
  const fixture::RunCompany company(kOperationCostCompany, "operation_route_cost");
  wsrouth_rec route{};
  std::memcpy(route.route_key, "01ASSY", 6);
  route.batch_size = 10;
  double accumulator[kOperationAccumulator] = {9, 9, 9, 9};
  EXPECT_EQ(route_cost(route, accumulator, 25, false), 0);
  // Only 010: the parallel 010A and the comment 020 add nothing.
  EXPECT_DOUBLE_EQ(accumulator[2], 70);
  EXPECT_DOUBLE_EQ(accumulator[1], 0);
  EXPECT_DOUBLE_EQ(accumulator[0], 0);
}

// A route's lines are costed through rate tables opened once for the route,
// however many of its lines name a resource.
TEST(OperationCost, ARouteOpensEachRateTableOnce) {
  std::string text = kOperationCostCompany;
  for (const char* operation : {"010 ", "020 ", "030 "})
    text += std::string("row\n  route_key \"01MANY                ") + operation + "\"\n  120 10\n  132 40\n  144 \"MC1\"\n  156 \"M\"\n";
  const fixture::RunCompany company(text, "operation_route_opens");
  const std::string machines = std::string(FilePrefix(wsmc_file)) + FileName(wsmc_file);
  fixture::TableOpens opens(machines);
  ASSERT_TRUE(opens.watching());
  dbi_close(dbi_open(machines.c_str(), 0, 0, 0), 0);
  const int one_open = opens.count();
  ASSERT_GT(one_open, 0);
  wsrouth_rec route{};
  std::memcpy(route.route_key, "01MANY", 6);
  route.batch_size = 10;
  double accumulator[kOperationAccumulator] = {};
  EXPECT_EQ(route_cost(route, accumulator, 25, false), 0);
  EXPECT_DOUBLE_EQ(accumulator[2], 3 * 70);
  EXPECT_EQ(opens.count(), one_open);
}

// An alternative route keyed like the item's own is costed from the
// alternative route table's lines.
TEST(OperationCost, AlternativeRouteCostsItsOwnLines) {
  const fixture::RunCompany company(std::string(kOperationCostCompany) + R"(
table wsaltrd.m
row
  route_key "01ASSY                010 "
  120 10
  144 "WC1"
  156 "W"
)",
                                    "operation_alt_route_cost");
  wsrouth_rec route{};
  std::memcpy(route.route_key, "01ASSY", 6);
  route.batch_size = 10;
  double accumulator[kOperationAccumulator] = {};
  EXPECT_EQ(route_cost(route, accumulator, 25, true), 0);
  EXPECT_DOUBLE_EQ(accumulator[2], 60);  // 10 setup minutes x 2 per minute x 3 batches, no run minutes
}

}  // namespace

namespace {

// A rate table that is not kept gives no rate; one that cannot be read ends
// the run, never costing the operation at no rate.
TEST(OperationCost, AnUnreadableRateTableEndsTheRun) {
  const fixture::RunCompany company(kOperationCostCompany, "operation_rate_unreadable");
  ASSERT_TRUE(fixture::remove_table(std::string(FilePrefix(wssk_file)) + FileName(wssk_file)));
  double accumulator[kOperationAccumulator] = {};
  EXPECT_EQ(operation_cost_add(operation_cost_machine(25), accumulator, 10), -1);
  EXPECT_DOUBLE_EQ(accumulator[1], 0) << "no skill rate";
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(wsmc_file)) + FileName(wsmc_file)));
  EXPECT_EXIT(operation_cost_add(operation_cost_machine(25), accumulator, 10), testing::ExitedWithCode(1),
              "rates of wsmc.m MC1 cannot be read");
}

}  // namespace
