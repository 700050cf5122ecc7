// The despatch of a whole order: which lines go at their allocated quantity
// in each mode, and a bundle's unit cost rolled up from its components.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_line.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/confirmation/order/despatch_whole_order.h"
#include "src/datafile/access/file_open.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/discounts/bundles/bundle_component_despatch.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "tools/capture_screens.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

std::string stock_item(const char* product, double in_stock, double allocated, double cost) {
  return std::string("row\n  0 \"01\"\n  2 \"") + product + "\"\n  602 \"N\"\n  618 " + std::to_string(in_stock) +
         "\n  626 " + std::to_string(allocated) + "\n  674 " + std::to_string(cost) + "\n";
}

// A line: type, product, ordered and allocated (stock and order units alike),
// net price, and the bundle link of a component.
std::string order_line(int number, const char* type, const char* product, double ordered, double allocated,
                       double price, const char* bundle_link = "") {
  char key[16];
  std::snprintf(key, sizeof key, "0000000100%4d", number);
  return std::string("row\n  0 \"") + key + "\"\n  16 \"" + type + "\"\n  18 \"01\"\n  22 \"" + product +
         "\"\n  202 " + std::to_string(ordered) + "\n  210 " + std::to_string(allocated) + "\n  234 " +
         std::to_string(price) + "\n  507 " + std::to_string(ordered) + "\n  515 " + std::to_string(allocated) +
         "\n  539 " + std::to_string(price) + "\n  732 \"" + bundle_link + "\"\n";
}

std::vector<opdet_rec> lines_after(const std::string& rows, const char* mode) {
  DespatchCompany company("system OPWTCOST \"YES\"\n" + rows, "desp_whole_order");
  despatch_run run;
  EXPECT_FALSE(despatch_start_up(run, mode, "0000000100", "").has_value());
  std::memcpy(run.header.order_no, "0000000100", 10);
  std::strcpy(run.header.customer, "C1");
  std::strcpy(run.header.date_despatched, "02/01/25");
  std::strcpy(run.header.vehicle_ref, "VAN1");
  run.whole_order = -1;
  run.local_decimals = 2;
  run.gosub.call("L4000", [&] { L4000(run); });
  return fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
}

TEST(DespatchWholeOrder, AllocatedLinesGoNothingAllocatedDependsOnTheMode) {
  const std::string rows = "table stock.m\n" + stock_item("P1", 20, 10, 4) + stock_item("P2", 0, 0, 4) +
                           "table opdet.m\n" + order_line(1, "P", "P1", 10, 10, 10) +
                           order_line(2, "P", "P2", 5, 0, 10) + order_line(3, "C", "", 0, 0, 0) +
                           order_line(4, "P", "P1", 5, 3, 10) + "  78 \"P\"\n  218 2.0\n  523 2.0\n";
  for (const char* mode : {"", "N"}) {
    const std::vector<opdet_rec> lines = lines_after(rows, mode);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].order_line_status[0], 'D') << mode;
    EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 10) << mode;
    EXPECT_DOUBLE_EQ(lines[0].value, 100) << mode;
    EXPECT_DOUBLE_EQ(lines[0].cost, 4) << mode;
    EXPECT_STREQ(lines[0].dt_vehicle_ref, "VAN1") << mode;
    // Nothing allocated: "D" with 0 on the screen, passed over in mode "N".
    EXPECT_EQ(lines[1].order_line_status[0], *mode ? '\0' : 'D') << mode;
    EXPECT_DOUBLE_EQ(lines[1].qty_despatched, 0) << mode;
    EXPECT_EQ(lines[2].order_line_status[0], '\0') << mode;
    // Part despatched already: never despatched again.
    EXPECT_EQ(lines[3].order_line_status[0], 'P') << mode;
    EXPECT_DOUBLE_EQ(lines[3].qty_despatched, 2) << mode;
  }
}

TEST(DespatchWholeOrder, BundleCostFromItsComponents) {
  const std::string rows = "table stock.m\n" + stock_item("P1", 20, 4, 3) + stock_item("P2", 20, 2, 5) +
                           stock_item("KIT", 0, 0, 0) + "table opdet.m\n" + order_line(1, "B", "KIT", 2, 2, 40) +
                           order_line(2, "P", "P1", 4, 4, 0, "B   1") + order_line(3, "P", "P2", 2, 2, 0, "B   1");
  const std::vector<opdet_rec> lines = lines_after(rows, "");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_DOUBLE_EQ(lines[0].cost, 11.00);
  EXPECT_DOUBLE_EQ(lines[1].qty_despatched, 4);
  EXPECT_DOUBLE_EQ(lines[2].qty_despatched, 2);
  for (const opdet_rec& line : lines) EXPECT_EQ(line.order_line_status[0], 'D');
}

// Bundle 1 (components 4 x 3.00 and 2 x 5.00 per 2 kits) is followed by
// bundle 4, whose component has no stock row, then a plain line. The blocked
// bundle is shown before the order's document begins, and nothing during it;
// it and its component stay as they were, bundle 1 still takes its
// components' cost, and the plain line goes.
TEST(DespatchWholeOrder, ABlockedBundleIsShownFirstThenPassedOver) {
  const std::string rows = "system OPWTCOST \"YES\"\nsystem WORKDD \"work/\"\ntable stock.m\n" +
                           stock_item("P1", 20, 4, 3) + stock_item("P2", 20, 2, 5) + stock_item("KIT", 0, 0, 0) +
                           stock_item("P3", 20, 1, 2) + "table opdet.m\n" + order_line(1, "B", "KIT", 2, 2, 40) +
                           order_line(2, "P", "P1", 4, 4, 0, "B   1") + order_line(3, "P", "P2", 2, 2, 0, "B   1") +
                           order_line(4, "B", "KIT", 1, 1, 40) + order_line(5, "P", "P9", 1, 1, 0, "B   4") +
                           order_line(6, "P", "P3", 1, 1, 10);
  DespatchCompany company(rows, "desp_whole_blocked", {}, "<F9>\n");
  std::filesystem::create_directories(company.file("work"));
  despatch_run run;
  ASSERT_FALSE(despatch_start_up(run, "", "0000000100", "").has_value());
  std::memcpy(run.header.order_no, "0000000100", 10);
  std::strcpy(run.header.customer, "C1");
  std::strcpy(run.header.date_despatched, "02/01/25");
  run.whole_order = -1;
  run.local_decimals = 2;
  whole_order_bundle_checks(run);
  const std::vector<std::string> shown = fixture::capture_waits(company.capture());
  ASSERT_EQ(shown.size(), 1u) << company.capture();
  EXPECT_TRUE(fixture::shows(shown[0], "component 01P9 has no stock record")) << shown[0];
  despatch_order_begin(run);
  run.gosub.call("L4000", [&] { L4000(run); });
  EXPECT_TRUE(despatch_order_end(run));
  EXPECT_EQ(fixture::capture_waits(company.capture()).size(), 1u) << company.capture();
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_DOUBLE_EQ(lines[0].cost, 11.00);
  for (int i : {0, 1, 2, 5}) EXPECT_EQ(lines[i].order_line_status[0], 'D') << i;
  for (int i : {3, 4}) {
    EXPECT_EQ(lines[i].order_line_status[0], '\0') << i;
    EXPECT_DOUBLE_EQ(lines[i].qty_despatched, 0) << i;
  }
  EXPECT_DOUBLE_EQ(lines[5].qty_despatched, 1);
}

// With cost queues the automatic or manual issue is asked for each order
// despatched whole, and each order's answer is its own.
TEST(DespatchWholeOrder, IssueQuestionAskedForEachOrder) {
  const std::string rows = "system STLIFOFIFO \"FIFO\"\nsystem STBATINFO \"YES\"\nsystem OPBACKORD \"YES\"\n"
                           "system BMWOBOMODE \"YES\"\ntable stock.m\n" + stock_item("P1", 20, 10, 4) +
                           "table opdet.m\n" + order_line(1, "P", "P1", 10, 10, 10);
  DespatchCompany company(rows, "desp_whole_question", {}, "<F9>\n<F1>\n");
  despatch_run run;
  ASSERT_FALSE(despatch_start_up(run, "", "", "").has_value());
  std::memcpy(run.header.order_no, "0000000100", 10);
  run.whole_order = -1;
  whole_order_issue_question(run);
  EXPECT_EQ(run.auto_issue, 1);
  whole_order_issue_question(run);  // the next order
  EXPECT_EQ(run.auto_issue, 0);
  EXPECT_EQ(fixture::capture_waits(company.capture()).size(), 2u) << company.capture();
}

}  // namespace

namespace {

// A component the cost queues cannot issue in full (FIFO without a queue
// row): despatch confirmation's line entry hands the notice to its document,
// told once the document's transaction is over; no pop-up waits inside it.
TEST(BundleComponentDespatch, AShortIssueIsHandedToTheCallerNotPoppedUp) {
  const std::string rows = "system STLIFOFIFO \"FIFO\"\nsystem STBATINFO \"YES\"\nsystem OPBACKORD \"YES\"\n"
                           "system BMWOBOMODE \"YES\"\ntable stock.m\n" + stock_item("P1", 20, 4, 3) +
                           stock_item("KIT", 0, 0, 0) + "table opdet.m\n" + order_line(1, "B", "KIT", 2, 2, 40) +
                           order_line(2, "P", "P1", 4, 4, 0, "B   1");
  DespatchCompany company("system OPWTCOST \"YES\"\n" + rows, "bundle_short_issue", {}, "<ENTER>\n<ENTER>\n");
  despatch_run run;
  ASSERT_FALSE(despatch_start_up(run, "", "0000000100", "").has_value());
  std::memcpy(run.header.order_no, "0000000100", 10);
  std::strcpy(run.header.customer, "C1");
  std::strcpy(run.header.date_despatched, "02/01/25");
  opdet_rec bundle = fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).at(0);
  bundle.qty_despatched = bundle.unit_qty_despatched = 2;
  if (FileHandle(opdet_file, 2) < 0) FileOpen(opdet_file, 2, 0);
  bundle_despatch_args args;
  args.header = &run.header;
  std::vector<std::string> told;
  args.tell = [&told](const std::string& text) { told.push_back(text); };
  bundle_allocate(0, FileHandle(opdet_file, 2), &bundle, 0, bundle.qty_ordered, nullptr, nullptr, nullptr, 1, &args);
  EXPECT_EQ(told, std::vector<std::string>{"A bundle component must be issued in full"});
  EXPECT_EQ(company.capture().find("must be issued in full"), std::string::npos) << company.capture();
}

}  // namespace
