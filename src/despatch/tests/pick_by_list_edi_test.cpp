// Despatch by pick list from an EDI pick file: report only checks the file
// and shows the run log, otherwise the listed lines take the file's
// quantities and the order is despatched; quantities that do not match the
// pick and orders that may not be despatched are refused in the log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/tests/temp_dir.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/tests/pick_by_list_company.h"
#include "src/stock/queues/queue_records.h"
#include "tools/child_at_terminal.h"
#include "tools/test_rows.h"

namespace {

using pick_by_list_fixture::PickByListCompany;

std::string field(const char* name, const char* value) {
  char text[120];
  std::snprintf(text, sizeof text, "%-19s%s\n", name, value);
  return text;
}

std::string order_file(const char* order, const char* quantity) {
  return "HEADER\n" + field("order_number", order) + "DETAIL\n" + field("order_line_no", "   1") +
         field("despatched_qty", quantity);
}

opdet_rec pick_by_list_edi_line_of(const PickByListCompany& company) {
  opdet_rec line{};
  EXPECT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000200   1", &line, sizeof line));
  return line;
}

char order_status(const PickByListCompany& company, const char* order) {
  ophead_rec header{};
  EXPECT_TRUE(fixture::read_row(company.file("op/ophead.m"), order, &header, sizeof header));
  return header.status[0];
}

// The EDI prompt answered: file name, batch information N, report only and
// despatch less as given, then F9.
std::string edi_keys(const char* file, const char* report_only, const char* despatch_less) {
  return std::string("<ENTER>") + file + "<ENTER>N<ENTER>" + report_only + "<ENTER>" + despatch_less + "<F9>\n";
}

TEST(PickByListEdi, ReportOnlyAllocatesNothingAndShowsTheLog) {
  PickByListCompany company(pick_by_list_fixture::base_rows(), "pbl_edi_report");
  std::ofstream(company.file("op/pick1")) << order_file("0000000200", "4");
  const fixture::ProgramRun run = company.run(edi_keys("pick1", "Y", "N") + "<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("ASCII despatch started"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Orders processed: 1 "), std::string::npos) << run.capture;
  EXPECT_DOUBLE_EQ(pick_by_list_edi_line_of(company).qty_allocated, 6);
  EXPECT_EQ(order_status(company, "0000000200"), '6');
}

// The line takes the file's 4, the order is made ready and despatched; the
// pick rows stay (they belong to the list, not to the file).
TEST(PickByListEdi, FileQuantitiesAllocatedAndTheOrderDespatched) {
  PickByListCompany company(pick_by_list_fixture::base_rows(), "pbl_edi_run");
  std::ofstream(company.file("op/pick1")) << order_file("0000000200", "4");
  const fixture::ProgramRun run = company.run(edi_keys("pick1", "N", "N"));
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const opdet_rec line = pick_by_list_edi_line_of(company);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 4);
  EXPECT_DOUBLE_EQ(line.qty_despatched, 4);
  EXPECT_EQ(order_status(company, "0000000200"), '7');
  const std::string log = company.run_log();
  EXPECT_NE(log.find("Orders rejected: 0"), std::string::npos) << log;
}

// 3 where 4 were picked: refused unless despatch less is answered Y; an
// order in status "5" without a pick list number is rejected.
TEST(PickByListEdi, QuantityAndOrderRefusals) {
  const struct {
    const char* despatch_less;
    const char* logged;
    double allocated;
  } cases[] = {{"N", "The quantity does not match the picked quantity", 6}, {"Y", nullptr, 3}};
  for (const auto& c : cases) {
    const std::string rows =
        pick_by_list_fixture::base_rows({"row\n  0 \"0000000300\"\n  22 \"C1\"\n  338 \"5\"\n  747 \"N\"\n", "", "", ""});
    PickByListCompany company(rows, "pbl_edi_refusals");
    std::ofstream(company.file("op/pick1")) << order_file("0000000200", "3") + order_file("0000000300", "1");
    const fixture::ProgramRun run = company.run(edi_keys("pick1", "N", c.despatch_less));
    EXPECT_EQ(run.status, 4) << "refusals in the log" << run.output << run.capture;
    const std::string log = company.run_log();
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    EXPECT_NE(log.find("The order is on no pick list"), std::string::npos) << log;
    EXPECT_NE(log.find("The order is rejected"), std::string::npos) << log;
    EXPECT_DOUBLE_EQ(pick_by_list_edi_line_of(company).qty_allocated, c.allocated) << c.despatch_less;
  }
}

// With batch information the batch the file names is allocated to the line:
// an allocation row of 3 on its queue row, whose free quantity drops to 2.
TEST(PickByListEdi, BatchInformationAllocatesTheNamedBatch) {
  char queue_key[40];
  std::snprintf(queue_key, sizeof queue_key, "01%-20.20sB00001", "P2");
  pick_by_list_fixture::extra_rows extra;
  extra.queue = "row\n  0 \"" + std::string(queue_key) + "\"\n  30 \"P2\"\n  72 \"B00001\"\n  180 10.0\n  188 5.0\n";
  extra.stock = "row\n  0 \"01P2\"\n  602 \"B\"\n  618 10.0\n";
  extra.lines = "row\n  0 \"0000000200   2\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P2\"\n  202 3.0\n  507 3.0\n";
  const std::string rows =
      pick_by_list_fixture::base_rows(extra) + pick_by_list_fixture::pick_row("0000000200   2", "0005", 3, 0, "");
  PickByListCompany company(rows, "pbl_edi_batch");
  std::ofstream(company.file("op/pick1"))
      << "HEADER\n" + field("order_number", "0000000200") + "DETAIL\n" + field("order_line_no", "   2") +
             field("despatched_qty", "3") + "BATCH\n" + field("batch_number", "B00001") + field("despatched_qty", "3");
  const fixture::ProgramRun run = company.run("<ENTER>pick1<ENTER>Y<ENTER>N<ENTER>N<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string log = company.run_log();
  opdet_rec line{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000200   2", &line, sizeof line));
  EXPECT_DOUBLE_EQ(line.qty_allocated, 3) << log;
  bool found = false;
  for (const stalloc_rec& row : fixture::rows_of<stalloc_rec>(company.file("st/stalloc.m")))
    if (std::string(row.alloc_ref, 15) == "S0000000200   2") {
      found = true;
      EXPECT_EQ(std::string(row.queue_key, 28), queue_key);
      EXPECT_DOUBLE_EQ(row.qty_allocated, 3);
    }
  EXPECT_TRUE(found) << log;
  for (const stque_rec& row : fixture::rows_of<stque_rec>(company.file("st/stque.m")))
    if (std::string(row.queue_key, 28) == queue_key) {
      EXPECT_DOUBLE_EQ(row.qty_free, 2);
    }
}

TEST(PickByListEdi, FileThatCannotBeOpenedIsLogged) {
  PickByListCompany company(pick_by_list_fixture::base_rows(), "pbl_edi_missing");
  const fixture::ProgramRun run = company.run(edi_keys("nofile", "N", "N"));
  EXPECT_EQ(run.status, 4) << run.output << run.capture;
  std::string logs;
  for (const auto& entry : std::filesystem::directory_iterator(company.file("work")))
    if (entry.path().filename().string().rfind("op_pick_by_list.", 0) == 0) logs += read_file(entry.path().string());
  EXPECT_NE(logs.find("The EDI pick file nofile cannot be opened"), std::string::npos) << logs;
  EXPECT_DOUBLE_EQ(pick_by_list_edi_line_of(company).qty_allocated, 6);
}

// An order or customer row that cannot be read is logged as such, not as
// one missing, and the order is rejected with nothing allocated.
TEST(PickByListEdi, UnreadableOrderOrCustomerIsNoMissingOne) {
  const struct {
    const char* table;
    const char* logged;
  } cases[] = {{"op/ophead.m", "Order 0000000200 could not be read"},
               {"sl/slcust.m", "Customer C1         could not be read"}};
  for (const auto& c : cases) {
    PickByListCompany company(pick_by_list_fixture::base_rows(), "pbl_edi_unreadable");
    std::ofstream(company.file("op/pick1")) << order_file("0000000200", "4");
    ASSERT_EQ(fixture::damage_rows(company.file(c.table)), 1) << c.table;
    const fixture::ProgramRun run = company.run(edi_keys("pick1", "N", "N"));
    EXPECT_EQ(run.status, 4) << c.table << run.output << run.capture;
    const std::string log = company.run_log();
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.table << "\n" << log;
    EXPECT_EQ(log.find("not on file"), std::string::npos) << c.table << "\n" << log;
    EXPECT_NE(log.find("The order is rejected"), std::string::npos) << c.table << "\n" << log;
    EXPECT_DOUBLE_EQ(pick_by_list_edi_line_of(company).qty_allocated, 6) << c.table;
  }
}

// Files that once made a run of nothing, or of the wrong thing, with status
// 0: keywords not in capitals, and a quantity "1O" read as 1 (the whole text
// is the number). Nothing is allocated, the log says why, the status is 4.
TEST(PickByListEdi, FilesNotUnderstoodAreRefused) {
  const struct {
    const char* what;
    std::string file;
    const char* logged;
  } cases[] = {
      {"keywords not in capitals",
       "header\n" + field("order_number", "0000000200") + "detail\n" + field("order_line_no", "   1") +
           field("despatched_qty", "4"),
       "5 lines before the first HEADER not understood, the first: header"},
      {"quantity not wholly a number", order_file("0000000200", "4O"), "The quantity 4O is not a number"},
  };
  for (const auto& c : cases) {
    PickByListCompany company(pick_by_list_fixture::base_rows(), "pbl_edi_not_understood");
    std::ofstream(company.file("op/pick1")) << c.file;
    const fixture::ProgramRun run = company.run(edi_keys("pick1", "N", "Y"));
    EXPECT_EQ(run.status, 4) << c.what << run.output << run.capture;
    const std::string log = company.run_log();
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << "\n" << log;
    EXPECT_DOUBLE_EQ(pick_by_list_edi_line_of(company).qty_allocated, 6) << c.what;
    EXPECT_EQ(order_status(company, "0000000200"), '6') << c.what;
  }
}

}  // namespace

// A bundle whose component line carries a project that may use
// reservations, in an EDI run at a terminal: the component's allocation
// meets "use_res_first", put off with the order's transaction rolled back.
// The component is not logged as failed for it, and once answered the order
// is made ready and despatched, the run ending without errors.
TEST(PickByListEdi, ABundleComponentsQuestionIsNoFailure) {
  const std::string rows = "system PR_INSTAL \"YES\"\ntable opdetpr.m\nrow\n  line_key \"0000000200   3\"\n"
                           "  project_code \"PRJ1\"\ntable stresrv.m\ntable stockrv.m\ntable strsvaud.m\n"
                           "table stkhstsr.m\n" +
                           pick_by_list_fixture::bundle_rows(4);
  PickByListCompany company(rows, "pbl_edi_bundle_question", {"DA0627", "DA0558"});
  std::ofstream(company.file("op/pick1")) << "HEADER\n" + field("order_number", "0000000200") + "DETAIL\n" +
                                                 field("order_line_no", "   1") + field("despatched_qty", "4") +
                                                 "DETAIL\n" + field("order_line_no", "   3") +
                                                 field("despatched_qty", "4");
  const std::string directory = company.path();
  fixture::ChildAtTerminal child([directory] {
    if (chdir(directory.c_str()) != 0) return 9;
    setenv("CYCLOR_RESOURCES", CYCLOR_SOURCE_DIR "/resources", 1);
    execl(SUITE_PROGRAM, "suite", "-d", directory.c_str(), "op:op_pick_by_list", static_cast<char*>(nullptr));
    return 10;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("F9 Ask for each order"));
  child.type("\rpick1\rN\rN\rN\033[20~");
  ASSERT_TRUE(child.shows("reserved stock first"));
  child.type("\033[20~");
  EXPECT_EQ(child.exit_code(), 0);
  const std::string log = company.run_log();
  EXPECT_EQ(log.find("The bundle component could not be allocated"), std::string::npos) << log;
  opdet_rec component{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000200   3", &component, sizeof component));
  EXPECT_DOUBLE_EQ(component.qty_despatched, 4);
  EXPECT_EQ(order_status(company, "0000000200"), '7');
}
