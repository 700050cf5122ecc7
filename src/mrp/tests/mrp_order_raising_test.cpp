// Raising orders from MRP planned records: the batch run of the real suite
// program, the direct raise of one record inside the caller's transaction,
// the answers of the selection form and the buyer authorisation list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/dates.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/raising/buyer_authorisation.h"
#include "src/mrp/raising/mr_mrp_orders.h"
#include "src/mrp/raising/planned_texts.h"
#include "src/mrp/raising/raise_run.h"
#include "src/mrp/purchasing/contract_tables.h"
#include "src/datafile/extensions/extension.h"
#include "src/release/works_order_header.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/updates/allocation_totals.h"
#include "src/mrp/bmwod_table.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Supplier S1 without currency; 01P1 and 01P2 in stock; two new planned
// purchases of S1 (5 of P1, 7 of P2) and a reduce message for P1.
constexpr const char* kRaisingCompany = R"(
system PO_INSTAL "YES"
system POFILESDD "po/"
system PL_INSTAL "YES"
system PLFILESDD "pl/"
system MRFILESDD "mr/"
system STQTYDEC "2"
system STVALDEC "2"
system POLASTORD "999999"
table plsupp.m
row
  supplier "S1"
  name "Supplier one"
row
  supplier "S2"
  name "Supplier two"
  currency "EUR"
table stock.m
row
  warehouse "01"
  product "P1"
  unit "EACH"
  on_order_qty 1.0
row
  warehouse "01"
  product "P2"
  unit "EACH"
table cevat.m
table cevatmat.m
table stunitd.m
table stunitc.m
table pohead.m
table podet.m
table ponlcode.m
table podetc.m
table mrmrpr.m
row
  record_key "P01P1                        000001"
  36 "S1"
  action "N"
  day 46100
  112 46050
  150 5.0
  158 2.5
  116 2.5
row
  record_key "P01P2                        000002"
  36 "S1"
  action "N"
  day 46100
  112 46050
  150 7.0
  158 1.0
  116 1.0
row
  record_key "P01P1                        000003"
  36 "S1"
  action "D"
  day 46100
  150 3.0
)";

constexpr const char* kRaisingNow = "CYCLOR_NOW='2026-03-02 09:00:00'";

std::string raising_company_text(const std::string& more = "") {
  return std::string(purchase_currencies) + kRaisingCompany + more;
}

int raising_open(int file) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  EXPECT_GE(AOpen(path.c_str(), nullptr, 2, &handle, 0, 0), 0) << path;
  return handle;
}

template <typename Row>
std::vector<Row> raising_rows(int file) {
  std::vector<Row> rows;
  const int handle = raising_open(file);
  char key[121] = {};
  Row row;
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

std::vector<std::string> raising_planned_keys() {
  std::vector<std::string> keys;
  for (const mr_planned_record& r : raising_rows<mr_planned_record>(mrmrpr_file))
    keys.push_back(std::string(&r.type, 1) + field_text(r.product, 20) + "/" + std::string(r.record_number, 6));
  return keys;
}

double raising_on_order(const char* product) {
  for (const stock_rec& s : raising_rows<stock_rec>(stock_file))
    if (field_text(s.product, 20) == product) return s.on_order_qty;
  return -1;
}

double raising_allocated(const char* product) {
  for (stock_rec& s : raising_rows<stock_rec>(stock_file))
    if (field_text(s.product, 20) == product) return *WorksOrderAllocField(&s);
  return -1;
}

fixture::ProgramRun raising_batch(const fixture::RunCompany& company, const std::string& keys) {
  return fixture::run_suite(company.path(), "mr:mr_mrp_orders", keys,
                            std::string(kRaisingNow) + " CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) +
                                "/resources'");
}

// A run sent to the background has handed the terminal back: it ends when
// it gives the MRP run lock back. False when it is still held after the
// bound.
bool raising_background_ended() {
  for (int tries = 0; tries < 600; ++tries) {
    if (blank(SysKeyValue("MRLOCK", "10"))) return true;
    ::usleep(50 * 1000);
  }
  return false;
}

// Purchase orders, no cut-off, dated today, in the foreground.
constexpr const char* kPurchaseKeys = "P\nn\n<ENTER>\n<ENTER>\n<F9>\n";

TEST(MrpOrderRaising, BatchRaisesOneOrderPerNewRecord) {
  const fixture::RunCompany company(raising_company_text(), "raise_batch");
  const fixture::ProgramRun run = raising_batch(company, kPurchaseKeys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;

  const std::vector<pohead_rec> headers = raising_rows<pohead_rec>(pohead_file);
  ASSERT_EQ(headers.size(), 2u) << run.capture;
  EXPECT_EQ(std::string(headers[0].order_no, 10), "000001    ");
  EXPECT_EQ(std::string(headers[1].order_no, 10), "000002    ");
  for (const pohead_rec& h : headers) {
    EXPECT_EQ(field_text(h.supplier, 8), "S1");
    EXPECT_TRUE(blank(h.status, 1));
    EXPECT_EQ(field_text(h.order_date, 8), "02/03/26");
  }
  const std::vector<podet_rec> lines = raising_rows<podet_rec>(podet_file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::string(lines[0].order_no, 14), "000001       1");
  EXPECT_EQ(field_text(lines[0].product, 20), "P1");
  EXPECT_EQ(double{lines[0].stock_qty}, 5.0);
  EXPECT_EQ(std::string(lines[1].order_no, 14), "000002       1");
  EXPECT_EQ(double{lines[1].stock_qty}, 7.0);
  EXPECT_EQ(raising_on_order("P1"), 6.0);
  EXPECT_EQ(raising_on_order("P2"), 7.0);
  EXPECT_EQ(std::string(SysKeyValue("POLASTORD", "00")), "000002" + std::string(24, ' '));
  EXPECT_EQ(raising_planned_keys(), std::vector<std::string>{"PP1/000003"}) << "the reduce message stays";

  const std::size_t results = run.capture.rfind("Orders raised without errors");
  ASSERT_NE(results, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Purchase orders raised           2      rejected       0", results),
            std::string::npos)
      << run.capture.substr(results);
  EXPECT_EQ(run.capture.find("%%"), std::string::npos) << "every text shown is on file: " << run.capture;
}

// A stock row another user holds past the wait takes its record's new order
// back: the record is rejected and kept, no header stands for it, and the
// next record takes the number.
TEST(MrpOrderRaising, AStockRowHeldPastTheWaitRejectsTheRecordsOrder) {
  const fixture::RunCompany company(raising_company_text(), "raise_stock_held");
  fixture::ProgramRun run;
  fixture::while_row_held_elsewhere(company.file("st/stock.m"), "01P1                  ", [&] {
    run = fixture::run_suite(company.path(), "mr:mr_mrp_orders", kPurchaseKeys,
                             std::string(kRaisingNow) + " CYCLOR_LOCKWAIT=0.3 CYCLOR_RESOURCES='" +
                                 std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  });
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<pohead_rec> headers = raising_rows<pohead_rec>(pohead_file);
  ASSERT_EQ(headers.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(headers[0].order_no, 10), "000001    ");
  const std::vector<podet_rec> lines = raising_rows<podet_rec>(podet_file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(field_text(lines[0].product, 20), "P2");
  EXPECT_EQ(raising_on_order("P1"), 1.0);
  EXPECT_EQ(raising_planned_keys(), (std::vector<std::string>{"PP1/000001", "PP1/000003"}));
  EXPECT_NE(run.capture.find("Purchase orders raised           1      rejected       1"), std::string::npos)
      << run.capture;
}

// The order-number counter held by another user past the wait is no
// exhausted series: the run stops naming the held counter, nothing raised.
TEST(MrpOrderRaising, ANumberCounterHeldPastTheWaitIsNotAnExhaustedSeries) {
  const fixture::RunCompany company(raising_company_text(), "raise_counter_held");
  fixture::ProgramRun run;
  fixture::while_row_held_elsewhere(company.path() + "/sysdir.m", "POLASTORD", [&] {
    run = fixture::run_suite(company.path(), "mr:mr_mrp_orders", kPurchaseKeys,
                             std::string(kRaisingNow) + " CYCLOR_LOCKWAIT=0.3 CYCLOR_RESOURCES='" +
                                 std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  });
  EXPECT_EQ(run.status, 1) << run.output << run.capture;
  EXPECT_NE(run.capture.find("POLASTORD held by another user"), std::string::npos) << run.capture;
  EXPECT_EQ(run.capture.find("Every purchase order number is in use"), std::string::npos) << run.capture;
  EXPECT_TRUE(raising_rows<pohead_rec>(pohead_file).empty());
  EXPECT_EQ(raising_planned_keys().size(), 3u);
  EXPECT_EQ(std::string(SysKeyValue("POLASTORD", "00")), "999999");
}

// A planned record another user holds for a moment when its order is
// written is waited for, then erased with it.
TEST(MrpOrderRaising, APlannedRecordHeldForAMomentIsWaitedFor) {
  const fixture::RunCompany company(raising_company_text(), "raise_planned_held");
  fixture::ProgramRun run;
  fixture::while_row_held_for(company.file("mr/mrmrpr.m"), "P01P2                        000002", 600,
                              [&] { run = raising_batch(company, kPurchaseKeys); });
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(raising_rows<pohead_rec>(pohead_file).size(), 2u) << run.capture;
  EXPECT_EQ(raising_planned_keys(), std::vector<std::string>{"PP1/000003"});
  EXPECT_NE(run.capture.find("Purchase orders raised           2      rejected       0"), std::string::npos)
      << run.capture;
}

// A table that fails under the run (the suppliers' file damaged) is no
// missing supplier: the run stops failed, naming it, and keeps nothing of
// the record.
TEST(MrpOrderRaising, ATableThatFailsStopsTheRunNamed) {
  const fixture::RunCompany company(raising_company_text(), "raise_damaged");
  ASSERT_TRUE(fixture::damage_table(company.file("pl/plsupp.m")));
  const fixture::ProgramRun run = raising_batch(company, kPurchaseKeys);
  EXPECT_EQ(run.status, 1) << run.output << run.capture;
  EXPECT_NE(run.capture.find("plsupp.m"), std::string::npos) << run.capture;
  EXPECT_EQ(run.capture.find("is not on file"), std::string::npos) << run.capture;
  EXPECT_TRUE(raising_rows<pohead_rec>(pohead_file).empty());
  EXPECT_EQ(raising_planned_keys().size(), 3u);
  EXPECT_EQ(std::string(SysKeyValue("POLASTORD", "00")), "999999");
}

// A table the run reads where the company has it (the suppliers' EC
// details): absent, the orders are raised without it; there but
// unreadable, the run stops failed naming it, and raises nothing.
TEST(MrpOrderRaising, AnOptionalTableStopsTheRunWhenUnreadableNotWhenAbsent) {
  for (const char* table : {"pl/plsuppe.m"}) {
    for (const bool damaged : {true, false}) {
      SCOPED_TRACE(std::string(table) + (damaged ? " damaged" : " absent"));
      const fixture::RunCompany company(raising_company_text(), "raise_optional");
      if (damaged) {
        ASSERT_TRUE(fixture::damage_table(company.file(table)));
      } else {
        fixture::remove_table(company.file(table));
      }
      const fixture::ProgramRun run = raising_batch(company, kPurchaseKeys);
      EXPECT_EQ(run.status, damaged ? 1 : 0) << run.output << run.capture;
      const bool named = (run.capture + run.output).find(std::string(table).substr(3)) != std::string::npos;
      EXPECT_EQ(named, damaged) << run.output << run.capture;
      if (damaged) {
        ASSERT_TRUE(fixture::mend_table(company.file(table)));
      }
      EXPECT_EQ(raising_rows<pohead_rec>(pohead_file).size(), damaged ? 0u : 2u);
    }
  }
}

// With planned texts carried over ("MRVERSION" "1") and no order-text
// table, a text that cannot be carried over takes its order back: no
// header stands without its line, and the planned records stay.
TEST(MrpOrderRaising, ATextThatCannotBeCarriedOverKeepsNoOrder) {
  const fixture::RunCompany company(raising_company_text("system MRVERSION \"1\"\n"), "raise_text");
  const fixture::ProgramRun run = raising_batch(company, kPurchaseKeys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(raising_rows<pohead_rec>(pohead_file).empty()) << run.capture;
  EXPECT_TRUE(raising_rows<podet_rec>(podet_file).empty());
  EXPECT_EQ(raising_on_order("P1"), 1.0);
  EXPECT_EQ(raising_planned_keys().size(), 3u);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("could not be erased: its order was not kept"), std::string::npos) << log;
  EXPECT_NE(run.capture.find("Purchase orders raised           0      rejected       2"), std::string::npos)
      << "orders taken back are not counted raised: " << run.capture;
}

// Under automatic buyer authorisation a new order whose lines name one
// buyer (blank buyers aside) is authorised by that buyer after the run; the
// second record names the order the first one made. The run goes to the
// background: the command returns while the run goes on detached, and
// shows no results form.
// Planned records that cannot be opened for another reason than another
// program holding them end the run failed, named; they are not "in use".
TEST(MrpOrderRaising, PlannedRecordsThatCannotBeOpenedEndTheRunFailed) {
  const fixture::RunCompany company(raising_company_text(), "raise_no_planned");
  ASSERT_TRUE(fixture::remove_table(company.file("mr/mrmrpr.m")));
  const fixture::ProgramRun run = raising_batch(company, "<ENTER>\n");
  EXPECT_EQ(run.status, 1) << run.output << run.capture;
  EXPECT_NE(run.capture.find("mrmrpr.m cannot be opened (the run stops)"), std::string::npos) << run.capture;
  EXPECT_EQ(run.capture.find("in use by another program"), std::string::npos) << run.capture;
  EXPECT_TRUE(blank(SysKeyValue("MRLOCK", "10"))) << "the run lock is given back";
}

TEST(MrpOrderRaising, BatchAuthorisesNewOrdersByTheirBuyer) {
  std::string text = raising_company_text("system POBUYAUTH \"AUTO\"\n");
  text.replace(text.find("  unit \"EACH\"\n  on_order_qty 1.0\n"), 0, "  1667 \"B1\"\n");
  text.replace(text.find("  36 \"S1\"\n  action \"N\"\n  day 46100\n  112 46050\n  150 7.0"), 0,
               "  44 \"000001\"\n");
  const fixture::RunCompany company(text, "raise_batch_auth");
  const fixture::ProgramRun run = raising_batch(company, "P\nn\n<ENTER>\n<ENTER>\n<CLEAR>y<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("see the system log"), std::string::npos) << run.capture;
  ASSERT_TRUE(raising_background_ended()) << "the detached run never gave the MRP lock back";
  EXPECT_EQ(run.capture.find("Purchase orders raised"), std::string::npos) << run.capture;
  const std::vector<pohead_rec> headers = raising_rows<pohead_rec>(pohead_file);
  ASSERT_EQ(headers.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(headers[0].authoriser, 8), "B1      ");
  EXPECT_EQ(raising_rows<podet_rec>(podet_file).size(), 2u);
}

// A held record, one ordered after the cut-off, one whose stock row is
// missing (rejected: the order made for it is not kept either, and the
// record stays), one without supplier (rejected), one without
// warehouse (its alternative warehouse is taken); the requirement records
// pegged to the raised order go, the others stay.
TEST(MrpOrderRaising, BatchSkipsHeldAndLaterRecordsAndTidiesPeggedRequirements) {
  const fixture::RunCompany company(raising_company_text(R"(
row
  record_key "P01P2                        000004"
  36 "S1"
  action "N"
  110 "H"
  150 1.0
row
  record_key "P01P2                        000005"
  36 "S1"
  action "N"
  112 46200
  150 1.0
row
  record_key "P01P9                        000006"
  36 "S1"
  action "N"
  150 1.0
row
  record_key "P01P2                        000007"
  action "N"
  150 1.0
row
  record_key "P  P2                        000008"
  36 "S1"
  action "N"
  66 "01"
  150 2.0
row
  record_key "R01C1                        000010"
  action "N"
  78 "MRP-000001      "
row
  record_key "R01C1                        000011"
  action "N"
  78 "MRP-000099      "
row
  record_key "R01C2                        000012"
  action "D"
  78 "MRP-000001      "
)"),
                                    "raise_batch_skips");
  const fixture::ProgramRun run = raising_batch(company, "P\nn\n10/03/26\n<ENTER>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(raising_planned_keys(),
            (std::vector<std::string>{"PP1/000003", "PP2/000004", "PP2/000005", "PP2/000007", "PP9/000006",
                                      "RC1/000011", "RC2/000012"}));
  EXPECT_EQ(raising_rows<pohead_rec>(pohead_file).size(), 3u) << "no order of 01P9 without lines";
  const std::vector<podet_rec> lines = raising_rows<podet_rec>(podet_file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(std::string(lines[0].warehouse, 2) + field_text(lines[0].product, 20), "01P2") << "from the planned 66";
  EXPECT_EQ(raising_on_order("P2"), 9.0);
  EXPECT_NE(run.capture.find("Purchase orders raised           3      rejected       2"), std::string::npos)
      << run.capture;
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("000004: stock record 01 P9 is not on file"), std::string::npos) << log;
  EXPECT_NE(log.find("Planned order  of 01P2 has no supplier"), std::string::npos) << log;
}

// A pegging row that cannot be written, and a pegging table that cannot be
// read in the tidy, are logged, never passed over as "not pegged": the
// requirement records they leave behind stay with a word in the run log.
TEST(MrpOrderRaising, PeggingAndTidyFailuresAreLogged) {
  const fixture::RunCompany company(raising_company_text(R"(
row
  record_key "R01C1                        000010"
  action "N"
  78 "MRP-000001      "
)"),
                                    "raise_tidy_failed");
  setapp("mr", "mr_mrp_orders", 10);
  mr_raise_run run;
  run.direct = true;  // nothing on the screen
  run.work_path = "mr00001d.t";  // not open: every call on it fails
  std::memcpy(run.record.record_number, "000001", 6);
  mr_raise_peg(run);
  EXPECT_EQ(run.counts.pegged, 0);
  run.counts.pegged = 1;
  run.planned_handle = raising_open(mrmrpr_file);
  mr_raise_tidy(run);
  dbi_close(run.planned_handle, 0);
  EXPECT_EQ(run.counts.errors, 2);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("pegged to planned record 000001 could not be noted"), std::string::npos) << log;
  EXPECT_NE(log.find("could not all be removed: mr00001d.t"), std::string::npos) << log;
  const std::vector<std::string> keys = raising_planned_keys();
  EXPECT_NE(std::find(keys.begin(), keys.end(), "RC1/000010"), keys.end());
}

// 01ASSY is made of 2 of 01COMP1; 01PHAN is a phantom. A planned works
// order of each: the first is made, the phantom stays uncounted.
constexpr const char* kRaisingWorks = R"(
system BMFILESDD "bm/"
system BMLASTWNO "000041"
system ST_INSTAL "YES"
system STCOSTTYPE "S"
system BMLEVELS "5"
system BMLEADTIME "NO"
system BMMULTUNIT "NO"
system BMCCTREFS "NO"
table bmwoh.m
table bmwod.m
table bmwocst.m
table bmwocstln.m
table bmmat.m
table bmassh.m
row
  assembly_key "01ASSY"
  phantom "N"
row
  assembly_key "01PHAN"
  phantom "Y"
table bmassd.m
row
  assembly_key "01ASSY                0010999999"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 2.0
table stock.m
row
  warehouse "01"
  product "ASSY"
row
  warehouse "01"
  product "PHAN"
row
  warehouse "01"
  product "COMP1"
table mrmrpr.m
row
  record_key "W01ASSY                      000030"
  action "N"
  day 46100
  150 5.0
row
  record_key "W01PHAN                      000031"
  action "N"
  day 46100
  150 1.0
)";

TEST(MrpOrderRaising, BatchRaisesWorksOrdersAndLeavesPhantoms) {
  std::string text = raising_company_text();
  text.erase(text.find("table stock.m"), text.find("table cevat.m") - text.find("table stock.m"));
  text.erase(text.find("table mrmrpr.m"));
  const fixture::RunCompany company(text + kRaisingWorks, "raise_works");
  const fixture::ProgramRun run = raising_batch(company, "W\nn\n<ENTER>\n<ENTER>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(raising_planned_keys(), std::vector<std::string>{"WPHAN/000031"});
  EXPECT_EQ(raising_on_order("ASSY"), 5.0);
  EXPECT_EQ(std::string(SysKeyValue("BMLASTWNO", "00")), "000042" + std::string(24, ' '));
  EXPECT_NE(run.capture.find("Works orders raised              1      rejected       0"), std::string::npos)
      << run.capture;
}

// A works order the creation gives up on after its header and first lines
// (a later bill line has no version valid on the need day) leaves nothing
// behind: no header, no lines, no allocation, no number; the planned
// record stays for another run.
TEST(MrpOrderRaising, ABatchWorksOrderGivenUpHalfWayLeavesNothing) {
  std::string text = raising_company_text();
  text.erase(text.find("table stock.m"), text.find("table cevat.m") - text.find("table stock.m"));
  text.erase(text.find("table mrmrpr.m"));
  std::string works = kRaisingWorks;
  const std::string line = "  qty_per_bundle 2.0\n";
  works.insert(works.find(line) + line.size(),
               "row\n  assembly_key \"01ASSY                0020000001\"\n  component \"01COMP1\"\n"
               "  component_type \"P\"\n  qty_per_bundle 1.0\n");
  const fixture::RunCompany company(text + works, "raise_works_given_up");
  const fixture::ProgramRun run = raising_batch(company, "W\nn\n<ENTER>\n<ENTER>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(raising_planned_keys(), (std::vector<std::string>{"WASSY/000030", "WPHAN/000031"}));
  EXPECT_EQ(trimmed_right(SysKeyValue("BMLASTWNO", "00")), "000041");
  for (const int file : {bmwoh_file, bmwod_file}) {
    const int handle = raising_open(file);
    EXPECT_EQ(dbi_nrecords(handle), 0) << "file " << file;
    dbi_close(handle, 0);
  }
  EXPECT_EQ(raising_allocated("COMP1"), 0.0);
  EXPECT_NE(run.capture.find("Works orders raised              0      rejected       1"), std::string::npos)
      << run.capture;
  // The record's work was undone at once: the next record's pass does not
  // log a commit of it that failed.
  const std::string log = fixture::system_log_text();
  EXPECT_EQ(log.find("could not be committed"), std::string::npos) << log;
}

// With DA0553 the operations of a new works order given to a subcontractor
// get their purchase order in the works order's transaction, when the run
// raises purchase orders too.
constexpr const char* kRaisingSubcontract = R"(
system SCFILESDD "sc/"
system WSFILESDD "ws/"
table scsupp.m
row
  supplier_code "SUB1"
  pl_supplier "S1"
table poserv.m
row
  service "PAINT"
  description "Painting"
table wswop.m
table wsscwop.m
row
  op_key "000042    010 "
  subcontractor "SUB1"
  po_action "Y"
  service "PAINT"
  return_date "09/03/26"
  price_method "F"
  fixed_price 250.0
)";

TEST(MrpOrderRaising, ANewWorksOrdersSubcontractedOperationIsOrderedWithIt) {
  std::string text = raising_company_text();
  text.erase(text.find("table stock.m"), text.find("table cevat.m") - text.find("table stock.m"));
  text.erase(text.find("table mrmrpr.m"));
  for (const char* kinds : {"B", "W"}) {
    const fixture::RunCompany company(text + kRaisingWorks + kRaisingSubcontract, "raise_subcontract", {"DA0553"});
    const fixture::ProgramRun run = raising_batch(company, std::string(kinds) + "\nn\n<ENTER>\n<ENTER>\n<F9>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const std::vector<podet_rec> lines = raising_rows<podet_rec>(podet_file);
    if (kinds[0] == 'W') {
      EXPECT_TRUE(lines.empty()) << "works orders alone raise no subcontract orders";
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << run.capture;
    EXPECT_EQ(field_text(lines[0].product, 20), "PAINT");
    EXPECT_EQ(raising_rows<pohead_rec>(pohead_file).size(), 1u);
    EXPECT_EQ(raising_planned_keys(), std::vector<std::string>{"WPHAN/000031"});
  }
}

// With DA0534 a planned purchase linked to contract C1 line 1 (mrmrpc.m)
// is called off against it: its order takes the contract and the
// contract's delivery address, the call-off is recorded and the link goes;
// a suspended contract refuses the record and keeps both.
constexpr const char* kRaisingContract = R"(
table mrmrpc.m
row
  record_key "P01P1                        000030"
  contract "C1"
  contract_line "   1"
table posched.m
table poschdc.m
table poschad.m
table poschedd.m
table poschddc.m
table poconpo.m
table pohdct.m
table povhst.m
table ceaddr.m
row
  code "DEPOT"
  name "Main depot"
  address "1 Dock road"
)";

void raising_contract_write(char suspended) {
  posched_rec header{};
  std::memcpy(header.contract, "C1        ", 10);
  header.type = 'A';
  header.suspended = suspended;
  std::memcpy(header.supplier, "S1", 2);
  header.contract_value = 1000;
  posched_xstruct header_extension{};
  std::snprintf(header_extension.delivery_address, sizeof header_extension.delivery_address, "%-10.10s", "DEPOT");
  header_extension.complete = 'N';
  FXSelect(posched_file, -1);
  ASSERT_TRUE(FileWritex(posched_file, 2, -1, &header, &header_extension, 0, 0, 0));
  poschedd_rec line{};
  std::memcpy(line.contract, "C1        ", 10);
  std::memcpy(line.day, "000000", 6);
  std::memcpy(line.line_no, "   1", 4);
  line.line_type = 'S';
  line.qty_decimals[0] = '0';
  std::snprintf(line.unit, sizeof line.unit, "%-10.10s", "EACH");
  line.contract_qty = 100;
  line.price = 5;
  poschedd_xstruct line_extension{};
  line_extension.complete = 'N';
  FXSelect(poschedd_file, -1);
  ASSERT_TRUE(FileWritex(poschedd_file, 2, -1, &line, &line_extension, 0, 0, 0));
}

// A component's stock row held by another user: with DA0651 the works
// order's work is undone, the record rejected and kept, and the run goes on.
TEST(MrpOrderRaising, BatchWorksOrderMeetingAHeldStockRowIsRejected) {
  std::string text = raising_company_text();
  text.erase(text.find("table stock.m"), text.find("table cevat.m") - text.find("table stock.m"));
  text.erase(text.find("table mrmrpr.m"));
  const fixture::RunCompany company(text + kRaisingWorks, "raise_works_held", {"DA0651"});
  fixture::ProgramRun run;
  fixture::while_row_held_elsewhere(company.file("st/stock.m"), "01COMP1               ", [&] {
    run = raising_batch(company, "W\nn\n<ENTER>\n<ENTER>\n<F9>\n");
  });
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(raising_planned_keys(), (std::vector<std::string>{"WASSY/000030", "WPHAN/000031"}));
  EXPECT_EQ(trimmed_right(SysKeyValue("BMLASTWNO", "00")), "000042") << "DA0651 takes numbers outside the order";
  const int headers = raising_open(bmwoh_file);
  EXPECT_EQ(dbi_nrecords(headers), 0) << "no works order stands";
  dbi_close(headers, 0);
  EXPECT_EQ(raising_on_order("ASSY"), 0.0);
  EXPECT_NE(run.capture.find("Works orders raised              0      rejected       1"), std::string::npos)
      << run.capture;
  const std::string log = fixture::system_log_text();
  EXPECT_EQ(log.find("could not be committed"), std::string::npos) << log;
}

// The selection form's answers: each case starts from valid answers and
// changes some of them.
TEST(MrpOrderRaising, SelectionAnswersAreChecked) {
  const fixture::RunCompany company(raising_company_text(), "raise_answers", {"DA0492"});
  const long today = datchk("02/03/26");
  struct raising_case {
    const char* name;
    bool direct;
    const char* choice;
    const char* no_due;
    const char* cutoff;
    const char* bom_supers;
    const char* fault;
    int kinds;
    int bom_supersession;
  };
  const raising_case cases[] = {
      {"both kinds", false, "B", " ", "", "y", nullptr, 3, 2},
      {"purchase", false, "p", "n", "", "y", nullptr, 2, 2},
      {"unknown kind", false, "X", "n", "", "y", "po_or_wo_invalid", 0, 2},
      {"upper-case due date answer", false, "W", "Y", "", "y", "due_date_invalid", 1, 2},
      {"cut-off today", false, "W", "n", "02/03/26", "y", nullptr, 1, 2},
      {"cut-off yesterday", false, "W", "n", "01/03/26", "y", "cutoff_date_invalid", 1, 2},
      {"supersession off", false, "W", "n", "", "N", nullptr, 1, 0},
      {"supersession answer", false, "W", "n", "", "x", "bom_super_invalid", 1, 2},
      {"direct purchase as works", true, "W", "n", "", "y", "po_or_wo_invalid", 0, 2},
  };
  for (const raising_case& c : cases) {
    mr_raise_run run;
    run.direct = c.direct;
    run.record.type = 'P';
    run.today = today;
    run.settings.bom_supersession = 2;
    std::snprintf(run.answers.kind_choice, 2, "%s", c.choice);
    std::snprintf(run.answers.no_due_date, 2, "%s", c.no_due);
    std::snprintf(run.answers.cutoff_date, 9, "%s", c.cutoff);
    std::snprintf(run.answers.load_bom_supers, 2, "%s", c.bom_supers);
    std::snprintf(run.answers.load_routes, 2, "n");
    std::snprintf(run.answers.order_date, 2, "T");
    std::snprintf(run.answers.background, 2, "n");
    const char* field = nullptr;
    const char* fault = mr_raise_answers_check(run, &field);
    EXPECT_STREQ(fault, c.fault) << c.name;
    EXPECT_EQ(run.answers.kinds, c.kinds) << c.name;
    EXPECT_EQ(run.settings.bom_supersession, c.bom_supersession) << c.name;
    if (!fault) {
      EXPECT_STREQ(run.answers.no_due_date, c.no_due[0] == ' ' ? "y" : c.no_due) << c.name;
      EXPECT_STREQ(run.answers.order_date, "t") << c.name;
      EXPECT_EQ(run.answers.cutoff_day, c.cutoff[0] ? today : 999999) << c.name;
    }
  }
}

TEST(MrpOrderRaising, BuyerAuthorisationNeedsOneBuyer) {
  mr_auth_list list;
  mr_auth_list_add(&list, "000001");
  mr_auth_list_add(&list, "000002");
  mr_auth_list_add(&list, "000003");
  mr_auth_list_note(list, "000001", "B1");
  mr_auth_list_note(list, "000001", "B2");
  mr_auth_list_note(list, "000002", "B1");
  mr_auth_list_note(list, "000002", "");
  mr_auth_list_note(list, "000003", "");
  char order[11], buyer[9];
  ASSERT_EQ(mr_auth_list_take(&list, order, buyer), 1);
  EXPECT_STREQ(order, "000002    ");
  EXPECT_STREQ(buyer, "B1      ");
  EXPECT_EQ(mr_auth_list_take(&list, order, buyer), 0) << "B1 and B2 conflict; blank buyers authorise nothing";
}

// One planned record raised from the stock roll inside the caller's
// transaction: a new order, then a line on an order the record names.
mr_planned_record raising_direct_record(const char* key, const char* order_number) {
  mr_planned_record record{};
  std::memset(&record, ' ', 35);
  std::memcpy(&record, key, std::strlen(key));
  std::memcpy(record.supplier, "S1      ", 8);
  std::snprintf(record.order_number, sizeof record.order_number + 1, "%-10.10s", order_number);
  record.action = 'N';
  record.day = 46100;
  record.stock_quantity = 4;
  record.base_price = 3;
  record.comparison_price = 3;
  return record;
}

int raising_direct(const mr_planned_record& planned, char* out) {
  const int handle = raising_open(mrmrpr_file);
  EXPECT_GE(AWrite(handle, &planned, sizeof planned, 0), 0);
  EXPECT_GE(dbi_beginx(), 0);
  char key[121];
  std::snprintf(key, sizeof key, "%.35s", reinterpret_cast<const char*>(&planned));
  mr_planned_record record;
  EXPECT_GE(ARead(handle, readmode::exact, key, 1, lockflag::lock, &record, sizeof record), 0);
  const int result = mr_mrp_orders("C", &record, handle, out);
  const char* failed = dbi_failedx();
  const int committed = dbi_commitx();
  EXPECT_GE(committed, 0) << (failed ? failed : "") << dbi_error_text();
  dbi_close(handle, 0);
  return result;
}

TEST(MrpOrderRaising, DirectRaiseInTheCallersTransaction) {
  const fixture::RunCompany company(raising_company_text(), "raise_direct", {}, "<F9>\n<ENTER>\n<F9>\n<ENTER>\n");
  ASSERT_TRUE(SysKeySet("POLASTORD", "000002"));
  char out[12] = {};
  EXPECT_EQ(raising_direct(raising_direct_record("P01P2                        000020", ""), out), 2);
  EXPECT_STREQ(out, "P000003    ");
  mr_raise_message(2, out);
  mr_raise_message(0, out);
  mr_raise_message(2, "X000003    ");
  EXPECT_EQ(raising_direct(raising_direct_record("P01P1                        000021", "000003"), out), 1);
  EXPECT_STREQ(out, "P000003    ");
  mr_raise_message(1, out);
  const std::string capture = company.capture();
  const std::size_t created = capture.find("Order 000003 created");
  ASSERT_NE(created, std::string::npos) << capture;
  EXPECT_NE(capture.find("Order 000003 amended", created), std::string::npos) << "nothing else waited between";
  const std::vector<podet_rec> lines = raising_rows<podet_rec>(podet_file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::string(lines[1].order_no, 14), "000003       2");
  EXPECT_EQ(raising_rows<pohead_rec>(pohead_file).size(), 1u);
  EXPECT_EQ(raising_on_order("P1"), 5.0);
  const std::vector<std::string> left = raising_planned_keys();
  EXPECT_EQ(left.size(), 3u) << "both direct records are erased";
}

TEST(MrpOrderRaising, APlannedPurchaseIsCalledOffAgainstItsContract) {
  for (const char suspended : {'N', 'Y'}) {
    const fixture::RunCompany company(raising_company_text(kRaisingContract), "raise_contract", {"DA0534", "DA0238"},
                                      suspended == 'N' ? "<F9>\n" : "<F9>\n<ENTER>\n");
    raising_contract_write(suspended);
    char out[12] = {};
    const int result = raising_direct(raising_direct_record("P01P1                        000030", ""), out);
    const int links = raising_open(557);
    const int left = dbi_nrecords(links);
    dbi_close(links, 0);
    const std::vector<poconpo_rec> calloffs = raising_rows<poconpo_rec>(poconpo_file);
    if (suspended == 'Y') {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(left, 1) << "the refused record keeps its link";
      EXPECT_TRUE(calloffs.empty());
      EXPECT_NE(company.capture().find("The purchase contract is suspended or completed"), std::string::npos)
          << company.capture();
      continue;
    }
    ASSERT_EQ(result, 2) << company.capture();
    EXPECT_EQ(left, 0) << "the link goes with the record";
    ASSERT_EQ(calloffs.size(), 1u);
    EXPECT_EQ(std::string(calloffs[0].order, 10), std::string(out + 1, 10));
    const std::vector<poschedd_rec> lines = raising_rows<poschedd_rec>(poschedd_file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(double{lines[0].qty_called_off}, 4.0);
    const std::vector<pohead_rec> headers = raising_rows<pohead_rec>(pohead_file);
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(field_text(headers[0].delivery[0], 33), "Main depot");
    EXPECT_EQ(field_text(headers[0].delivery[1], 33), "1 Dock road");
  }
}

// Called with no transaction open (as the stock roll calls it, holding
// nothing while the form waits), the raise reads the record again under
// lock after the form: a record that is no longer a new order, or is gone,
// raises nothing; a new one is raised in a transaction of its own.
TEST(MrpOrderRaising, DirectRaiseReadsTheRecordAgainAfterTheForm) {
  const fixture::RunCompany company(raising_company_text(), "raise_direct_reread", {},
                                    "<F9>\n<ENTER>\n<F9>\n<ENTER>\n<F9>\n");
  const int handle = raising_open(mrmrpr_file);
  char out[12] = {};
  mr_planned_record stale = raising_direct_record("P01P1                        000003", "");  // "D" in the table
  EXPECT_EQ(mr_mrp_orders("C", &stale, handle, out), 0);
  mr_planned_record gone = raising_direct_record("P01P1                        000099", "");
  EXPECT_EQ(mr_mrp_orders("C", &gone, handle, out), 0);
  EXPECT_TRUE(raising_rows<pohead_rec>(pohead_file).empty());
  char key[121] = "P01P1                        000001";
  mr_planned_record fresh;
  ASSERT_GE(ARead(handle, readmode::exact, key, 1, lockflag::none, &fresh, sizeof fresh), 0);
  EXPECT_EQ(mr_mrp_orders("C", &fresh, handle, out), 2);
  EXPECT_STREQ(out, "P000001    ");
  EXPECT_EQ(dbi_failedx(), nullptr);
  dbi_close(handle, 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("000003 is no longer a new order: nothing raised"), std::string::npos) << capture;
  EXPECT_NE(capture.find("000099 is no longer there: nothing raised"), std::string::npos) << capture;
  EXPECT_EQ(raising_rows<podet_rec>(podet_file).size(), 1u);
  EXPECT_EQ(raising_planned_keys(), (std::vector<std::string>{"PP1/000003", "PP2/000002"}));
}

// A direct raise onto an order another user holds waits within the bound,
// then raises nothing and tells the operator why (not only that nothing
// was committed).
TEST(MrpOrderRaising, DirectRaiseOntoAHeldOrderSaysItIsHeld) {
  const fixture::RunCompany company(raising_company_text(), "raise_direct_held", {}, "<F9>\n<F9>\n<ENTER>\n");
  const int handle = raising_open(mrmrpr_file);
  char out[12] = {};
  char key[121] = "P01P1                        000001";
  mr_planned_record record;
  ASSERT_GE(ARead(handle, readmode::exact, key, 1, lockflag::none, &record, sizeof record), 0);
  ASSERT_EQ(mr_mrp_orders("C", &record, handle, out), 2);
  ASSERT_STREQ(out, "P000001    ");
  char second_key[121] = "P01P2                        000002";
  ASSERT_GE(ARead(handle, readmode::exact, second_key, 1, lockflag::lock, &record, sizeof record), 0);
  std::memcpy(record.order_number, "000001    ", 10);
  ASSERT_GE(ARewrite(handle, &record, sizeof record, 0), 0);
  dbi_unlock(handle, 0);
  setenv("CYCLOR_LOCKWAIT", "0.3", 1);
  int result = -1;
  fixture::while_row_held_elsewhere(company.file("po/pohead.m"), "000001    ",
                                    [&] { result = mr_mrp_orders("C", &record, handle, out); });
  unsetenv("CYCLOR_LOCKWAIT");
  dbi_close(handle, 0);
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(raising_rows<podet_rec>(podet_file).size(), 1u);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Purchase order 000001 is in use by another user"), std::string::npos) << capture;
}

// F8 on the direct form chooses the BOM first (nothing named: the
// product's own), then the works order is made; the record goes.
TEST(MrpOrderRaising, DirectWorksOrderAfterTheBomChoice) {
  std::string text = raising_company_text();
  text.erase(text.find("table stock.m"), text.find("table cevat.m") - text.find("table stock.m"));
  text.erase(text.find("table mrmrpr.m"));
  text += kRaisingWorks;
  text.erase(text.find("row\n  record_key \"W01ASSY"));
  const fixture::RunCompany company(text, "raise_direct_works", {"DA0492"}, "<F8>\n<F9>\n");
  mr_planned_record planned = raising_direct_record("W01ASSY                      000040", "");
  char out[12] = {};
  EXPECT_EQ(raising_direct(planned, out), 2) << company.capture();
  EXPECT_STREQ(out, "W000042    ");
  EXPECT_NE(company.capture().find("Finished product    01 ASSY"), std::string::npos) << company.capture();
  EXPECT_TRUE(raising_planned_keys().empty());
  EXPECT_EQ(raising_on_order("ASSY"), 4.0);
}

// The direct raise of a works order given up half way marks the caller's
// transaction failed: its header, lines and allocations go with it.
TEST(MrpOrderRaising, ADirectWorksOrderGivenUpHalfWayFailsTheCallersTransaction) {
  std::string text = raising_company_text();
  text.erase(text.find("table stock.m"), text.find("table cevat.m") - text.find("table stock.m"));
  text.erase(text.find("table mrmrpr.m"));
  text += kRaisingWorks;
  text.erase(text.find("row\n  record_key \"W01ASSY"));
  const std::string line = "  qty_per_bundle 2.0\n";
  text.insert(text.find(line) + line.size(),
              "row\n  assembly_key \"01ASSY                0020000001\"\n  component \"01COMP1\"\n"
              "  component_type \"P\"\n  qty_per_bundle 1.0\n");
  const fixture::RunCompany company(text, "raise_direct_works_given_up", {}, "<F9>\n<ENTER>\n");
  const mr_planned_record planned = raising_direct_record("W01ASSY                      000040", "");
  const int handle = raising_open(mrmrpr_file);
  ASSERT_GE(AWrite(handle, &planned, sizeof planned, 0), 0);
  ASSERT_GE(dbi_beginx(), 0);
  char key[121];
  std::snprintf(key, sizeof key, "%.35s", reinterpret_cast<const char*>(&planned));
  mr_planned_record record;
  ASSERT_GE(ARead(handle, readmode::exact, key, 1, lockflag::lock, &record, sizeof record), 0);
  char out[12] = {};
  EXPECT_NE(mr_mrp_orders("C", &record, handle, out), 2);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0) << "the caller's commit fails";
  dbi_close(handle, 0);
  EXPECT_EQ(raising_allocated("COMP1"), 0.0);
  const int headers = raising_open(bmwoh_file);
  EXPECT_EQ(dbi_nrecords(headers), 0);
  dbi_close(headers, 0);
}

// 01BETA (1 of 01COMP1 each) is superseded from day 1 by 01BETN (3 of
// 01COMP2), and planned after 01ASSY, whose bill nothing supersedes.
constexpr const char* kRaisingSuperseded = R"(
table bmaltx.m
row
  finished_key "01BETA"
  alternative_key "01BETN"
  by_day_key "01BETA"
  start_day "000001"
  end_day "999999"
  active "Y"
table bmalth.m
row
  alternative_key "01BETN"
  48 "N"
table bmaltd.m
row
  line_key "01BETN                0010999999"
  component "01COMP2"
  component_type "P"
  qty_per_bundle 3.0
)";

std::string raising_superseded_text(const char* mode) {
  std::string text = raising_company_text();
  text.erase(text.find("table stock.m"), text.find("table cevat.m") - text.find("table stock.m"));
  text.erase(text.find("table mrmrpr.m"));
  std::string works = kRaisingWorks;
  const auto after = [&works](const char* line, const std::string& more) {
    works.insert(works.find(line) + std::strlen(line), more);
  };
  after("system BMLEVELS \"5\"\n", std::string("system BMSUPERLD \"") + mode + "\"\n");
  after("  phantom \"Y\"\n", "row\n  assembly_key \"01BETA\"\n  phantom \"N\"\n");
  after("  qty_per_bundle 2.0\n",
        "row\n  assembly_key \"01BETA                0010999999\"\n  component \"01COMP1\"\n"
        "  component_type \"P\"\n  qty_per_bundle 1.0\n");
  after("  product \"COMP1\"\n",
        "row\n  warehouse \"01\"\n  product \"BETA\"\nrow\n  warehouse \"01\"\n  product \"COMP2\"\n");
  works += "row\n  record_key \"W01BETA                      000032\"\n  action \"N\"\n  day 46100\n  150 2.0\n";
  return text + works + kRaisingSuperseded;
}

// The components of each works order made, "order/component quantity".
std::vector<std::string> raising_wo_components() {
  std::vector<std::string> lines;
  for (const bmwod_rec& line : raising_rows<bmwod_rec>(bmwod_file)) {
    char quantity[16];
    std::snprintf(quantity, sizeof quantity, "%g", line.quantity_required);
    lines.push_back(field_text(line.order_number, 10) + "/" + field_text(line.product, 22) + " " + quantity);
  }
  return lines;
}

// With automatic supersession every planned works order of a batch run is
// made to the bill in force for its own assembly: 01ASSY's own bill does
// not keep 01BETA from its superseding one.
TEST(MrpOrderRaising, BatchChoosesTheBillAfreshForEveryWorksOrder) {
  const fixture::RunCompany company(raising_superseded_text("AUTO"), "raise_works_superseded", {"DA0492"});
  const fixture::ProgramRun run = raising_batch(company, "W\nn\n<ENTER>\n<ENTER>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(raising_wo_components(), (std::vector<std::string>{"000042/COMP1 10", "000043/COMP2 6"}))
      << run.capture;
  EXPECT_EQ(raising_planned_keys(), std::vector<std::string>{"WPHAN/000031"});
}

// From the stock roll, the question whether the superseding bill is taken
// stands before the record's transaction begins: the planned record is
// free for another user meanwhile; F9 then makes the order to that bill.
TEST(MrpOrderRaising, DirectWorksOrderAsksItsBillWithNothingHeld) {
  const fixture::RunCompany company(raising_superseded_text("PROMPT"), "raise_direct_superseded", {"DA0492"});
  fixture::ChildAtTerminal child([] {
    const int handle = raising_open(mrmrpr_file);
    char key[121] = "W01BETA                      000032";
    mr_planned_record record;
    if (ARead(handle, readmode::exact, key, 1, lockflag::none, &record, sizeof record) < 0) return 12;
    char out[12] = {};
    const int result = mr_mrp_orders("C", &record, handle, out);
    dbi_close(handle, 0);
    return result == 2 && std::string(out) == "W000042    " && dbi_failedx() == nullptr ? 10 : 11;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("Raise a works order from the planned record"));
  child.type("\033[20~");  // F9 accepts the form
  ASSERT_TRUE(child.shows("The BOM of 01BETA is superseded by BETN"));
  mr_planned_record planned{};
  EXPECT_GE(fixture::read_locked_meanwhile(company.file("mr/mrmrpr.m"), "W01BETA                      000032", planned),
            0)
      << "the planned record is free while the operator reads the question";
  EXPECT_TRUE(raising_rows<bmwoh_rec>(bmwoh_file).empty());
  child.type("\033[20~");  // F9 takes the superseding bill
  EXPECT_EQ(child.exit_code(), 10);
  EXPECT_EQ(raising_wo_components(), std::vector<std::string>{"000042/COMP2 6"});
  EXPECT_EQ(raising_planned_keys(), (std::vector<std::string>{"WASSY/000030", "WPHAN/000031"}));
}

// A supplier with a currency: the order takes the purchase ledger's rate
// and the line the planned price in that currency.
TEST(MrpOrderRaising, DirectForeignOrderTakesTheRateAndTheCurrencyPrice) {
  const fixture::RunCompany company(raising_company_text(), "raise_direct_foreign", {}, "<F9>\n");
  mr_planned_record planned = raising_direct_record("P01P2                        000050", "");
  std::memcpy(planned.supplier, "S2      ", 8);
  planned.supplier_price = 4.004;
  char out[12] = {};
  ASSERT_EQ(raising_direct(planned, out), 2) << company.capture();
  const std::vector<pohead_rec> headers = raising_rows<pohead_rec>(pohead_file);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(field_text(headers[0].currency, 3), "EUR");
  EXPECT_DOUBLE_EQ(headers[0].exchange_rate, 1.25);
  const std::vector<podet_rec> lines = raising_rows<podet_rec>(podet_file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].currency_price, 4.0);
  EXPECT_DOUBLE_EQ(lines[0].base_price, 3.0);
}

}  // namespace
