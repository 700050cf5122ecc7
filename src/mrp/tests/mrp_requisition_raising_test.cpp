// Raising planned purchases as requisitions: the batch run of the real
// suite program with the requisition answers, a new requisition numbered
// from its series, a line added to a named one (its status lowered to the
// run's), a completed one refused, and a record whose line fails leaving
// no header behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/purchasing/contract_tables.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/requisition_tables.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

// Requisitions on at authority level 5 (status "0" without asking); buyer
// BUYER1; supplier S1; stock 01P1 and 01P2. Planned purchases: P1 for a new
// requisition, P2 onto R7 (status "3"), P1 onto the completed R8, and P9
// (no stock row) for a new requisition.
constexpr const char* req_raising_company = R"(
system PO_INSTAL "YES"
system POREQS "YES"
system MRREQSTAT "0"
system POJUMPAUTH "5"
system NL_INSTAL "YES"
system POFILESDD "po/"
system PL_INSTAL "YES"
system PLFILESDD "pl/"
system MRFILESDD "mr/"
system STQTYDEC "2"
system STVALDEC "2"
system LOCALDEC "2"
system POLASTREQ "000000"
table plsupp.m
row
  supplier "S1"
  name "Supplier one"
table pouser.m
row
  user_id "BUYER1"
table stock.m
row
  warehouse "01"
  product "P1"
  unit "EACH"
row
  warehouse "01"
  product "P2"
  unit "EACH"
table stunitd.m
table stunitc.m
table poreq.m
row
  requisition_number "R7"
  status "3"
  supplier "S1"
row
  requisition_number "R8"
  status "5"
  supplier "S1"
table poreqd.m
table ponlcode.m
table mrmrpr.m
row
  record_key "P01P1                        000001"
  36 "S1"
  action "N"
  day 46100
  150 5.0
  158 2.0
row
  record_key "P01P2                        000002"
  36 "S1"
  44 "R7"
  action "N"
  day 46090
  150 7.0
  158 1.0
row
  record_key "P01P1                        000003"
  36 "S1"
  44 "R8"
  action "N"
  day 46100
  150 3.0
row
  record_key "P01P9                        000004"
  36 "S1"
  action "N"
  day 46100
  150 1.0
)";

template <typename Row>
std::vector<Row> req_raising_rows(int file) {
  std::vector<Row> rows;
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  EXPECT_GE(AOpen(path.c_str(), nullptr, 2, &handle, 0, 0), 0) << path;
  char key[121] = {};
  Row row;
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

TEST(MrpRequisitionRaising, BatchRaisesRequisitionLines) {
  const fixture::RunCompany company(std::string(purchase_currencies) + req_raising_company, "raise_requisitions");
  // No works orders, requisitions, no due-date rejection, no cut-off,
  // dated today, in the foreground.
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "mr:mr_mrp_orders", "n\nR\nn\n<ENTER>\n<ENTER>\n<F9>\n",
                         "CYCLOR_NOW='2026-03-02 09:00:00' CYCLOR_USER='BUYER1' CYCLOR_RESOURCES='" +
                             std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;

  const std::vector<poreq_rec> headers = req_raising_rows<poreq_rec>(poreq_file);
  ASSERT_EQ(headers.size(), 3u) << run.capture;
  EXPECT_EQ(field_text(headers[0].requisition_number, 10), "000001");
  EXPECT_EQ(field_text(headers[0].buyer, 8), "BUYER1");
  EXPECT_EQ(headers[0].status[0], '0');
  EXPECT_EQ(field_text(headers[1].requisition_number, 10), "R7");
  EXPECT_EQ(headers[1].status[0], '0') << "lowered to the run's status";
  char due[12];
  datconv(due, 46090);
  EXPECT_EQ(field_text(headers[1].first_delivery, 8), due) << "the required date moves to the earlier due date";
  EXPECT_EQ(headers[2].status[0], '5');

  const std::vector<poreqd_rec> lines = req_raising_rows<poreqd_rec>(poreqd_file);
  ASSERT_EQ(lines.size(), 2u) << run.capture;
  EXPECT_EQ(std::string(lines[0].requisition_number, 14), "000001    0001");
  EXPECT_EQ(double{lines[0].quantity}, 5.0);
  EXPECT_EQ(double{lines[0].currency_price}, 2.0);
  EXPECT_EQ(std::string(lines[1].requisition_number, 14), "R7        0001");
  EXPECT_EQ(double{lines[1].quantity}, 7.0);
  // Each line is coded for its commitment with it.
  const std::vector<ponlcode_rec> codings = req_raising_rows<ponlcode_rec>(ponlcode_file);
  ASSERT_EQ(codings.size(), 2u);
  EXPECT_EQ(codings[0].type[0] + std::string(codings[0].reference, 14), "R000001    0001");
  EXPECT_DOUBLE_EQ(codings[0].value, 10.0);
  EXPECT_EQ(codings[1].type[0] + std::string(codings[1].reference, 14), "RR7        0001");

  std::vector<std::string> left;
  for (const mr_planned_record& r : req_raising_rows<mr_planned_record>(mrmrpr_file))
    left.push_back(field_text(r.product, 20) + "/" + std::string(r.record_number, 6));
  EXPECT_EQ(left, (std::vector<std::string>{"P1/000003", "P9/000004"}))
      << "the completed requisition's record and the failed line's stay";
  EXPECT_EQ(trimmed_right(SysKeyValue("POLASTREQ", "00")), "000002") << "the failed line's number was taken";

  const std::size_t results = run.capture.rfind("Purchase orders raised");
  ASSERT_NE(results, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("rejected       1", results), std::string::npos)
      << "the completed requisition's record counts among the purchase records" << run.capture.substr(results);
  EXPECT_NE(run.capture.find("Requisitions raised              1      rejected       0", results), std::string::npos)
      << "one new requisition; the named one got a line" << run.capture.substr(results);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("     0    2    0    0    2    1\n"), std::string::npos)
      << "the run's end in the log counts its requisitions: " << log;
}

// The works-order answer is a yes-or-no field: anything else is refused on
// the field itself and asked again; the run then goes on as answered.
TEST(MrpRequisitionRaising, WorksOrderAnswerIsYesOrNo) {
  const fixture::RunCompany company(std::string(purchase_currencies) + req_raising_company, "raise_requisitions_yn");
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "mr:mr_mrp_orders", "x\nn\nR\nn\n<ENTER>\n<ENTER>\n<F9>\n",
                         "CYCLOR_NOW='2026-03-02 09:00:00' CYCLOR_USER='BUYER1' CYCLOR_RESOURCES='" +
                             std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Answer Y or N"), std::string::npos) << run.capture;
  EXPECT_EQ(run.capture.find("Answer y or n to raising works orders"), std::string::npos) << run.capture;
  EXPECT_EQ(req_raising_rows<poreqd_rec>(poreqd_file).size(), 2u) << run.capture;
}

// A requisition another user holds past the wait refuses its record, which
// counts once, with the purchase records, and is kept.
TEST(MrpRequisitionRaising, AHeldRequisitionRefusesItsRecordOnce) {
  const fixture::RunCompany company(std::string(purchase_currencies) + req_raising_company, "raise_requisitions_held");
  fixture::ProgramRun run;
  fixture::while_row_held_elsewhere(company.file("po/poreq.m"), "R7        ", [&] {
    run = fixture::run_suite(company.path(), "mr:mr_mrp_orders", "n\nR\nn\n<ENTER>\n<ENTER>\n<F9>\n",
                             "CYCLOR_NOW='2026-03-02 09:00:00' CYCLOR_USER='BUYER1' CYCLOR_LOCKWAIT=0.3 "
                             "CYCLOR_RESOURCES='" +
                                 std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  });
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(req_raising_rows<poreqd_rec>(poreqd_file).size(), 1u) << "only the new requisition's line";
  const std::size_t results = run.capture.rfind("Purchase orders raised");
  ASSERT_NE(results, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("rejected       2", results), std::string::npos) << run.capture.substr(results);
  EXPECT_NE(run.capture.find("Requisitions raised              1      rejected       0", results), std::string::npos)
      << run.capture.substr(results);
}

// The lines are coded for their commitment only with the nominal ledger in
// use: its row present and not "NO".
TEST(MrpRequisitionRaising, LinesAreCodedOnlyWithTheNominalLedger) {
  struct nominal_case {
    const char* setting;
    std::size_t codings;
  };
  const nominal_case cases[] = {
      {"system NL_INSTAL \"YES\"\n", 2}, {"system NL_INSTAL \"NO\"\n", 0}, {"", 0}};
  for (const nominal_case& c : cases) {
    std::string text = std::string(purchase_currencies) + req_raising_company;
    text.replace(text.find("system NL_INSTAL \"YES\"\n"), std::string("system NL_INSTAL \"YES\"\n").size(),
                 c.setting);
    const fixture::RunCompany company(text, "raise_requisitions_nominal");
    const fixture::ProgramRun run =
        fixture::run_suite(company.path(), "mr:mr_mrp_orders", "n\nR\nn\n<ENTER>\n<ENTER>\n<F9>\n",
                           "CYCLOR_NOW='2026-03-02 09:00:00' CYCLOR_USER='BUYER1' CYCLOR_RESOURCES='" +
                               std::string(CYCLOR_SOURCE_DIR) + "/resources'");
    ASSERT_EQ(run.status, 0) << c.setting << run.output << run.capture;
    EXPECT_EQ(req_raising_rows<poreqd_rec>(poreqd_file).size(), 2u) << c.setting;
    EXPECT_EQ(req_raising_rows<ponlcode_rec>(ponlcode_file).size(), c.codings) << c.setting;
  }
}

// At authority level 0 the run asks the requisitions' status: "7" is
// refused, "2" taken by the new requisition and by the named one, whose
// status "3" is higher.
TEST(MrpRequisitionRaising, StatusAskedAtLevelZero) {
  std::string text = std::string(purchase_currencies) + req_raising_company;
  text.replace(text.find("system POJUMPAUTH \"5\""), std::string("system POJUMPAUTH \"5\"").size(),
               "system POJUMPAUTH \"0\"");
  const fixture::RunCompany company(text, "raise_requisitions_status");
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "mr:mr_mrp_orders",
      "n\nR\nn\n<ENTER>\n<ENTER>\n<F9>\n<CLEAR>7<F9>\n<ENTER>\n<CLEAR>2<F9>\n",
      "CYCLOR_NOW='2026-03-02 09:00:00' CYCLOR_USER='BUYER1' CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) +
          "/resources'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("The status must be 0, 1, 2 or 3"), std::string::npos) << run.capture;
  const std::vector<poreq_rec> headers = req_raising_rows<poreq_rec>(poreq_file);
  ASSERT_EQ(headers.size(), 3u) << run.capture;
  EXPECT_EQ(headers[0].status[0], '2') << "the new requisition";
  EXPECT_EQ(headers[1].status[0], '2') << "R7 lowered from 3";
}

// A requisition called off a schedule without breaks: the first record
// keeps within the header's value limit per call-off and adds its value to
// the schedule; the second is above it and stays, counted with the
// requisitions rejected (not with the purchase records).
TEST(MrpRequisitionRaising, BatchCallsOffASchedule) {
  std::string text = std::string(purchase_currencies) + req_raising_company;
  text.erase(text.find("row\n  record_key \"P01P2"));
  text += R"(row
  record_key "P01P2                        000002"
  36 "S1"
  action "N"
  day 46100
  150 30.0
  158 1.0
  276 "A1"
table posched.m
row
  contract "A1"
  type "A"
  calloff_value_limit 20.0
  value_called_off 4.0
table poschedb.m
table poschedd.m
table poschddc.m
table poschddm.m
)";
  text.replace(text.find("  150 5.0\n"), std::string("  150 5.0\n").size(), "  150 5.0\n  276 \"A1\"\n");
  const fixture::RunCompany company(text, "raise_requisitions_schedule", {"DA0534"});
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "mr:mr_mrp_orders", "n\nR\nn\n<ENTER>\n<ENTER>\n<F9>\n",
                         "CYCLOR_NOW='2026-03-02 09:00:00' CYCLOR_USER='BUYER1' CYCLOR_RESOURCES='" +
                             std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<poreqd_rec> lines = req_raising_rows<poreqd_rec>(poreqd_file);
  ASSERT_EQ(lines.size(), 1u) << run.capture;
  EXPECT_EQ(double{lines[0].currency_value}, 10.0);
  const std::vector<posched_rec> schedules = req_raising_rows<posched_rec>(posched_file);
  ASSERT_EQ(schedules.size(), 1u);
  EXPECT_DOUBLE_EQ(schedules[0].value_called_off, 14.0);
  std::vector<std::string> left;
  for (const mr_planned_record& r : req_raising_rows<mr_planned_record>(mrmrpr_file))
    left.push_back(field_text(r.product, 20));
  EXPECT_EQ(left, (std::vector<std::string>{"P2"}));
  const std::size_t results = run.capture.rfind("Purchase orders raised");
  ASSERT_NE(results, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("rejected       0", results), std::string::npos) << run.capture.substr(results);
}

}  // namespace
