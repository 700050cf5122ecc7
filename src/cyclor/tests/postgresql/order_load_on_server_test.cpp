// The order load and the order-to-cash cycle on a company whose tables are
// on a PostgreSQL server: the same orders, lines, stock, ledger and reports
// as on table files, row for row, and the same screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/despatch/picking/pick_row.h"
#include "tools/fixture.h"
#include "tools/pg_cluster.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* kGenerateNow = "CYCLOR_NOW='2025-01-31 09:30:00'";

// The private server's connection for a new company, or "" (the test is
// skipped, saying why).
std::string server_schema() {
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  return cluster ? cluster->new_schema() : "";
}

// Every row of a table in the order of key 1, as bytes; "status N" at the
// end when the reading failed.
std::vector<std::string> table_rows(const fixture::TestCompany& company, const std::string& table) {
  fixture::InCompany inside(company);
  std::vector<std::string> rows;
  const int handle = dbi_open(company.file(table).c_str(), 0, 0, 0);
  if (handle < 0) return {"status " + std::to_string(handle)};
  const int length = storage::handle_of(handle)->table->layout().record_length;
  std::string row(static_cast<std::size_t>(length), '\0');
  int status = dbi_read(handle, readmode::first, nullptr, 1, lockflag::none, row.data(), length);
  for (; status >= 0; status = dbi_read(handle, readmode::next, nullptr, 1, lockflag::none, row.data(), length))
    rows.push_back(row);
  if (status != dbstatus::end_of_file) rows.push_back("status " + std::to_string(status));
  dbi_close(handle, 0);
  return rows;
}

// The load reports the run printed, in the order of their names; the run's
// process number (in the work file's name) as "#", with the blanks that pad
// the name's field to its width as one (a shorter number leaves more).
std::string reports(const fixture::TestCompany& company) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(company.file("spool"), ec)) {
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    files[entry.path().filename().string()] = text.str();
  }
  std::string all;
  for (const auto& [name, text] : files) all += text;
  return std::regex_replace(all, std::regex("opi[0-9]+\\.s +"), "opi#.s ");
}

// What runs on the demonstration company leave: the rows of some tables,
// the reports, and the screens.
struct Outcome {
  std::map<std::string, std::vector<std::string>> tables;
  std::string report;
  std::string screens;
};

Outcome outcome_of(const fixture::TestCompany& company, const std::vector<std::string>& tables) {
  Outcome out;
  for (const std::string& table : tables) out.tables[table] = table_rows(company, table);
  out.report = reports(company);
  return out;
}

void expect_same(const Outcome& got, const Outcome& expected) {
  for (const auto& [table, rows] : expected.tables) {
    SCOPED_TRACE(table);
    const std::vector<std::string>& there = got.tables.at(table);
    ASSERT_EQ(there.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(there[r], rows[r]) << "row " << r;
  }
  EXPECT_EQ(got.report, expected.report);
  EXPECT_EQ(got.screens, expected.screens);
}

Outcome generate_on(const fixture::TestCompany& company) {
  const ProgramRun run = run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n", kGenerateNow);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  return outcome_of(company, {"op/ophead.m", "op/opdet.m", "st/stock.m", "st/stkwh.m", "st/stkhst.m", "sysdir.m"});
}

// An order entered, picked, despatched whole, invoiced with its posting and
// found by the enquiry, each program run from the walk-through's keys.
Outcome order_to_cash_on(const fixture::TestCompany& company) {
  Outcome out;
  for (const auto& [command, keys] : std::vector<std::pair<std::string, std::string>>{
           {"op:order_entry \"\"", "order_entry"},
           {"op:op_pick_list", "pick_list"},
           {"op:despatch_confirm", "despatch_whole"},
           {"op:invoice_entry I", "invoice_entry"},
           {"op:order_enquiry \"\"", "enquiry_by_customer"}}) {
    const ProgramRun run = fixture::run_suite(
        company.path(), command, fixture::read_file(CYCLOR_SOURCE_DIR "/tools/demo/cycle/" + keys + ".keys"),
        "CYCLOR_NOW='2025-01-31 10:00:00'");
    EXPECT_EQ(run.status, 0) << command << run.output << run.capture;
    out.screens += run.capture;
  }
  Outcome rows = outcome_of(company, {"op/ophead.m", "op/opdet.m", "op/oppick.m", "st/stock.m", "st/stkwh.m",
                                      "sl/slcust.m", "sl/slitem.m", "sl/slanal.m"});
  // The picking run's number is the run's own (uniqueno) on either store.
  for (std::string& row : rows.tables["op/oppick.m"])
    if (row.size() >= offsetof(oppick_rec, created_run) + sizeof(double))
      row.replace(offsetof(oppick_rec, created_run), sizeof(double), sizeof(double), '#');
  out.tables = rows.tables;
  out.report = rows.report;
  return out;
}

TEST(OrderLoadOnServer, GenerateOrdersWritesWhatItWritesInTableFiles) {
  const std::string server = server_schema();
  if (server.empty()) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  fixture::TestCompany files(fixture::demo_company_text(), "opogen-files");
  fixture::TestCompany on_server(fixture::demo_company_text(), "opogen-server", server);
  ASSERT_TRUE(std::filesystem::exists(on_server.file("postgresql")));
  ASSERT_FALSE(std::filesystem::exists(on_server.file("company.db")));

  const Outcome expected = generate_on(files);
  const Outcome got = generate_on(on_server);
  ASSERT_GT(expected.tables.at("op/ophead.m").size(), 2u);
  EXPECT_NE(expected.report.find("Orders loaded:"), std::string::npos) << expected.report;
  expect_same(got, expected);
}

TEST(OrderToCashOnServer, TheCycleWritesWhatItWritesInTableFiles) {
  const std::string server = server_schema();
  if (server.empty()) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  fixture::TestCompany files(fixture::demo_company_text(), "cash-files");
  fixture::TestCompany on_server(fixture::demo_company_text(), "cash-server", server);
  const Outcome expected = order_to_cash_on(files);
  const Outcome got = order_to_cash_on(on_server);
  ASSERT_EQ(expected.tables.at("sl/slitem.m").size(), 1u);
  expect_same(got, expected);
}

// A line of an order the load makes whose key is in use (a line left of a
// number given again): the order is rolled back whole and reported, the
// standard order left due, and the load goes on with the next - on the
// server, where the line's insert is answered at the next exchange, as on
// table files, where it is refused at once.
TEST(OrderLoadOnServer, ALineWhoseKeyIsInUseRollsItsOrderBackAsOnFiles) {
  const std::string server = server_schema();
  if (server.empty()) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  // The last order a run makes (so that the orders before it are made),
  // learnt on a company of its own.
  std::string last;
  {
    fixture::TestCompany probe(fixture::demo_company_text(), "opogen-probe");
    auto number = [](const std::string& row) { return row.substr(offsetof(ophead_rec, order_no), 10); };
    std::vector<std::string> before;
    for (const std::string& row : table_rows(probe, "op/ophead.m")) before.push_back(number(row));
    (void)generate_on(probe);
    for (const std::string& row : table_rows(probe, "op/ophead.m"))
      if (std::find(before.begin(), before.end(), number(row)) == before.end()) last = number(row);
  }
  while (!last.empty() && (last.back() == ' ' || last.back() == '\0')) last.pop_back();
  ASSERT_FALSE(last.empty());
  auto left_line = [&](const fixture::TestCompany& company) {
    fixture::InCompany inside(company);
    const int handle = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
    ASSERT_GE(handle, 0) << dbi_error_text();
    opdet_rec line = opdet_new();
    opdet_set_key(line, last, 1);
    EXPECT_EQ(dbi_write(handle, &line, sizeof line, 0), 0) << dbi_error_text();
    dbi_close(handle, 0);
  };
  auto generate = [&](const fixture::TestCompany& company) {
    const ProgramRun run = run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n", kGenerateNow);
    EXPECT_EQ(run.status, exit_status::with_errors) << run.output << run.capture;
    return outcome_of(company, {"op/ophead.m", "op/opdet.m", "st/stock.m", "st/stkwh.m", "st/stkhst.m"});
  };
  fixture::TestCompany files(fixture::demo_company_text(), "opogen-files");
  fixture::TestCompany on_server(fixture::demo_company_text(), "opogen-server", server);
  left_line(files);
  left_line(on_server);
  const Outcome expected = generate(files);
  const Outcome got = generate(on_server);
  const std::string refused = "Order no. " + last + " rolled back";
  for (const Outcome* outcome : {&expected, &got}) {
    EXPECT_NE(outcome->report.find(refused), std::string::npos) << outcome->report;
    EXPECT_NE(outcome->report.find("Orders loaded:"), std::string::npos) << outcome->report;
  }
  for (const auto& [table, rows] : expected.tables) {
    SCOPED_TRACE(table);
    EXPECT_EQ(got.tables.at(table), rows);
  }
}

}  // namespace
