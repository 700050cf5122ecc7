// F11 on the online stock roll end to end: the real suite program raises the
// order of the highlighted MRP proposal, and the roll names the order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

// Product 01/P1 with a buy proposal of 5 from supplier S1 (action "N") and a
// reduce proposal; the next purchase order is 000003.
constexpr const char* roll_raise_company = R"(
system ST_INSTAL "YES"
system STQTYDEC "2"
system STVALDEC "2"
system MR_INSTAL "YES"
system MRVERSION "1"
system MRFILESDD "mr/"
system MRTAGGING "YES"
system PO_INSTAL "YES"
system POFILESDD "po/"
system PL_INSTAL "YES"
system PLFILESDD "pl/"
system POLASTORD "000002"
table plsupp.m
row
  supplier "S1"
  name "Supplier one"
table stock.m
row
  warehouse "01"
  product "P1"
  description "Part one"
  unit "EACH"
  qty_in_stock 100.0
table cevat.m
table cevatmat.m
table stunitd.m
table stunitc.m
table pohead.m
table podet.m
table ponlcode.m
table podetc.m
table mrmrtext.m
table mrpotext.m
table mrmrpr.m
row
  record_key "P01P1                        000001"
  alt_warehouse "01"
  36 "S1"
  action "N"
  day 46100
  112 46050
  order_quantity 5.0
  150 5.0
  158 2.5
  116 2.5
row
  record_key "P01P1                        000002"
  alt_warehouse "01"
  36 "S1"
  44 "PO9"
  action "D"
  day 46110
  order_quantity 3.0
  150 3.0
)";

fixture::ProgramRun roll_raise_run(const fixture::RunCompany& company, const std::string& keys) {
  return fixture::run_suite(company.path(), "st:mr_stock_roll", keys,
                            "CYCLOR_NOW='2026-03-02 09:00:00' CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) +
                                "/resources'");
}

template <typename Row>
std::vector<Row> roll_raise_rows(int file) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  EXPECT_GE(AOpen(path.c_str(), nullptr, 0, &handle, 0, 0), 0) << path;
  std::vector<Row> rows;
  char key[121] = {};
  Row row;
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

// The product, the roll options with MRP proposals, then on the buy
// proposal: F11, F9 on the raise form, the order's message; F9 on the line
// now shows the new purchase order; back out.
constexpr const char* roll_raise_keys = "01<ENTER>\nP1<F9>\n<ENTER>\n<ENTER>\ny<F9>\n<F11>\n<F9>\n<ENTER>\n<F9>\n<F9>\n<F1>\n<F1>\n";

TEST(StockRollRaise, F11RaisesTheBuyProposalAndTheLineNamesTheOrder) {
  const fixture::RunCompany company(std::string(purchase_currencies) + roll_raise_company, "roll_raise");
  const fixture::ProgramRun run = roll_raise_run(company, roll_raise_keys);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t legend = run.capture.find("F11 Raise order");
  ASSERT_NE(legend, std::string::npos) << run.capture;
  const std::size_t created = run.capture.find("Order 000003 created", legend);
  ASSERT_NE(created, std::string::npos) << run.capture;
  // The line names the order (its first character under the highlight
  // mark), without the new-order mark.
  const std::size_t line = run.capture.find(">00003         20/03/26                 5.00                  ", created);
  EXPECT_NE(line, std::string::npos) << run.capture.substr(created);
  const std::size_t header = run.capture.find("Purchase order  000003", created);
  ASSERT_NE(header, std::string::npos) << run.capture.substr(created);
  EXPECT_NE(run.capture.find("Supplier S1", header), std::string::npos) << run.capture.substr(header);

  const std::vector<pohead_rec> headers = roll_raise_rows<pohead_rec>(pohead_file);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(std::string(headers[0].order_no, 10), "000003    ");
  const std::vector<podet_rec> lines = roll_raise_rows<podet_rec>(podet_file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(double{lines[0].stock_qty}, 5.0);
  std::vector<std::string> left;
  for (const mr_planned_record& r : roll_raise_rows<mr_planned_record>(mrmrpr_file))
    left.push_back(std::string(r.record_number, 6));
  EXPECT_EQ(left, std::vector<std::string>{"000002"}) << "the proposal raised is gone, the reduce stays";
}

// F11 on a proposal that is not a new order only rings: nothing is asked,
// nothing raised.
TEST(StockRollRaise, F11OnAReduceProposalOnlyRings) {
  const fixture::RunCompany company(std::string(purchase_currencies) + roll_raise_company, "roll_raise_reduce");
  const fixture::ProgramRun run =
      roll_raise_run(company, "01<ENTER>\nP1<F9>\n<ENTER>\n<ENTER>\ny<F9>\n<DOWN><F11>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(run.capture.find("Raise orders"), std::string::npos) << run.capture;
  EXPECT_TRUE(roll_raise_rows<pohead_rec>(pohead_file).empty());
  EXPECT_EQ(roll_raise_rows<mr_planned_record>(mrmrpr_file).size(), 2u);
}

// A proposal held by another user: F9 tries again, F1 gives up; the
// pop-up waits with nothing held, and nothing is raised.
TEST(StockRollRaise, AHeldProposalOffersTryAgainAndGiveUp) {
  const fixture::RunCompany company(std::string(purchase_currencies) + roll_raise_company, "roll_raise_held");
  fixture::ProgramRun run;
  fixture::while_row_held_elsewhere(company.file("mr/mrmrpr.m"), "P01P1                        000001", [&] {
    run = roll_raise_run(company, "01<ENTER>\nP1<F9>\n<ENTER>\n<ENTER>\ny<F9>\n<F11>\n<F9>\n<F1>\n<F1>\n<F1>\n");
  });
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::string held = "Planned record P01P1                        000001 is in use by another user";
  const std::size_t first = run.capture.find(held);
  ASSERT_NE(first, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find(held, first + held.size()), std::string::npos) << "F9 reads it again";
  EXPECT_NE(run.capture.find("F1 Give up   F9 Try again"), std::string::npos);
  EXPECT_EQ(run.capture.find("Raise a purchase order"), std::string::npos) << run.capture;
  EXPECT_TRUE(roll_raise_rows<pohead_rec>(pohead_file).empty());
  EXPECT_EQ(roll_raise_rows<mr_planned_record>(mrmrpr_file).size(), 2u);
}

}  // namespace
