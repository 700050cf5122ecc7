// Outbound publishing: which changes concern the receiving system, the
// change records appended, their 10-digit numbers (continuing past 32-bit
// values), the published locations, and a writer waiting for another.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/audit/outbound_publish.h"
#include "src/audit/outbound_tables.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/stock/rows/stock_key.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"
#include "src/datafile/tests/audit_fixture.h"
#include "src/datafile/tests/company_fixture.h"

namespace {

using audit_fixture::rows_at;

// The outbound tables, with the invoice records given; warehouse 01 is
// listed without bins, warehouse 02 with bin BIN1.
std::string tables(const std::string& invoices = "") {
  return "system OUFILESDD \"ou/\"\n"
         "table ouppl.m\ntable oupcr.m\ntable ouppm.m\ntable ouppt.m\ntable oupprep.m\ntable oupline.m\n"
         "table oupste.m\ntable ouprma.m\n" +
         invoices + "table oupwhb.m\nrow\nwarehouse \"01\"\nrow\nwarehouse \"02\"\nbin \"BIN1\"\n";
}

std::vector<std::string> records(const fixture::RunCompany& company, const char* table, int length) {
  return rows_at(company.path() + "/ou/" + table, length);
}

std::vector<char> invoice(const char* reference) {
  std::vector<char> row(1376, '\0');
  std::memcpy(row.data() + 14, "INV0000001", 10);
  std::snprintf(row.data() + 30, 21, "%s", reference);
  return row;
}

std::vector<char> customer(double limit, const char* name = "First Customer") {
  std::vector<char> row(1302, '\0');
  std::snprintf(row.data(), 11, "CUST01");
  std::snprintf(row.data() + 20, 34, "%s", name);
  std::memcpy(row.data() + 391, &limit, sizeof limit);
  return row;
}

std::vector<char> queue_row(const char* warehouse, const char* bin, double quantity) {
  std::vector<char> row(388, '\0');
  std::snprintf(row.data(), 29, "%s", stock_queue_key(warehouse, "WIDGET", "000001").c_str());
  std::snprintf(row.data() + 94, 11, "%s", bin);
  std::memcpy(row.data() + 180, &quantity, sizeof quantity);
  return row;
}

}  // namespace

// Invoices whose reference carries the prefix: numbered from 0, the number
// after the prefix published; the caller's status kept.
TEST(OutboundPublish, PrefixedInvoices) {
  fixture::RunCompany company(tables() + "system OUPREFIX \"ABC\"\n", "outbound_invoice");
  *Geterrcode() = -3;
  PublishIfChanged(ouprma_file, invoice("ABC0042").data(), nullptr, 1);
  EXPECT_EQ(*Geterrcode(), -3);
  PublishIfChanged(ouprma_file, invoice("ABC0043").data(), nullptr, 1);
  PublishIfChanged(ouprma_file, invoice("XYZ0044").data(), nullptr, 1);
  const auto rows = records(company, "ouprma.m", sizeof(ouprma_rec));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[0].c_str(), "0000000000");
  EXPECT_EQ(rows[0][11], 'C');
  EXPECT_STREQ(rows[0].c_str() + 13, "42");
  EXPECT_STREQ(rows[0].c_str() + 24, "INV0000001");
  EXPECT_STREQ(rows[1].c_str(), "0000000001");
  EXPECT_STREQ(rows[1].c_str() + 13, "43");
}

TEST(OutboundPublish, NoPrefixNoInvoices) {
  fixture::RunCompany company(tables() + "system OUPREFIX \"\"\n", "outbound_no_prefix");
  PublishIfChanged(ouprma_file, invoice("ABC0042").data(), nullptr, 1);
  EXPECT_TRUE(records(company, "ouprma.m", sizeof(ouprma_rec)).empty());
}

// Numbers go on past 2147483647 instead of starting again at 0 over
// existing records; when every number is taken nothing is written and the
// run's log says so.
TEST(OutboundPublish, NumbersContinueUpToTheLast) {
  fixture::RunCompany company(tables("row\nsequence \"2147483647\"\n") + "system OUPREFIX \"ABC\"\n",
                       "outbound_numbers");
  PublishIfChanged(ouprma_file, invoice("ABC0001").data(), nullptr, 1);
  auto rows = records(company, "ouprma.m", sizeof(ouprma_rec));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[1].c_str(), "2147483648");

  ouprma_rec last{};
  std::snprintf(last.sequence, sizeof last.sequence, "9999999999");
  const int handle = dbi_open((company.path() + "/ou/ouprma.m").c_str(), 1, 0, 0);
  ASSERT_GE(dbi_write(handle, &last, sizeof last, 0), 0);
  dbi_close(handle, 0);
  PublishIfChanged(ouprma_file, invoice("ABC0002").data(), nullptr, 1);
  EXPECT_EQ(records(company, "ouprma.m", sizeof(ouprma_rec)).size(), 3u);
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(company.path()))
    if (entry.path().extension() == ".log") log += (std::stringstream() << std::ifstream(entry.path()).rdbuf()).str();
  EXPECT_NE(log.find("960"), std::string::npos) << log;
}

// Cost-queue movements of published locations with a quantity at 9
// decimals: a warehouse listed without bins publishes the records without a
// bin, one listed with bins those bins.
TEST(OutboundPublish, QueueMovementsOfPublishedLocations) {
  fixture::RunCompany company(tables(), "outbound_queue");
  PublishIfChanged(oupste_file, queue_row("01", "", 2.5).data(), nullptr, 0);
  PublishIfChanged(oupste_file, queue_row("01", "", 0.0000000001).data(), nullptr, 0);
  PublishIfChanged(oupste_file, queue_row("01", "ANY", 2.5).data(), nullptr, 0);
  PublishIfChanged(oupste_file, queue_row("02", "BIN1", -1).data(), nullptr, 1);
  PublishIfChanged(oupste_file, queue_row("02", "BIN2", 1).data(), nullptr, 1);
  PublishIfChanged(oupste_file, queue_row("03", "", 1).data(), nullptr, 1);
  const auto rows = records(company, "oupste.m", sizeof(oupste_rec));
  ASSERT_EQ(rows.size(), 2u);
  oupste_rec first{}, second{};
  std::memcpy(&first, rows[0].data(), sizeof first);
  std::memcpy(&second, rows[1].data(), sizeof second);
  EXPECT_STREQ(first.kind, "C");
  EXPECT_EQ(std::string(first.stock_key), std::string("01WIDGET") + std::string(14, ' '));
  EXPECT_STREQ(first.warehouse, "01");
  EXPECT_STREQ(first.bin, "");
  EXPECT_EQ(double{first.quantity}, 2.5);
  EXPECT_STREQ(second.kind, "U");
  EXPECT_STREQ(second.bin, "BIN1");
}

// Memo allocations whose queue record lies in a published location, with
// their stock item's texts.
TEST(OutboundPublish, MemoAllocations) {
  fixture::RunCompany company(tables() + "table stque.m\nrow\nqueue_key \"02WIDGET              000001\"\nbin \"BIN1\"\n"
                                  "table stock.m\nrow\nwarehouse \"02\"\nproduct \"WIDGET\"\ndescription \"Widget\"\n"
                                  "long_description \"Blue widget\"\n",
                       "outbound_memo");
  std::vector<char> memo(204, '\0');
  std::snprintf(memo.data(), 35, "%-22.22s000001000001", "02WIDGET");
  std::snprintf(memo.data() + 36, 11, "CUST01");
  const double quantity = 3;
  std::memcpy(memo.data() + 134, &quantity, sizeof quantity);
  PublishIfChanged(ouppm_file, memo.data(), nullptr, 0);
  std::memcpy(memo.data() + 22, "000002", 6);  // a queue record that does not exist
  PublishIfChanged(ouppm_file, memo.data(), nullptr, 0);
  const auto rows = records(company, "ouppm.m", sizeof(ouppm_rec));
  ASSERT_EQ(rows.size(), 1u);
  ouppm_rec row{};
  std::memcpy(&row, rows[0].data(), sizeof row);
  EXPECT_STREQ(row.kind, "C");
  EXPECT_STREQ(row.account, "CUST01");
  EXPECT_STREQ(row.account_again, "CUST01");
  EXPECT_EQ(double{row.quantity}, 3);
  EXPECT_EQ(std::string(row.stock_key), std::string("02WIDGET") + std::string(14, ' '));
  EXPECT_EQ(std::string(row.stock_texts), std::string(10, ' ') + "    Widget");
  EXPECT_EQ(std::string(row.product), "WIDGET" + std::string(14, ' '));
  EXPECT_STREQ(row.description, "Blue widget");
}

TEST(OutboundPublish, PublishedLocations) {
  fixture::RunCompany company(tables(), "outbound_locations");
  const struct {
    const char* warehouse;
    const char* bin;
    int published;
  } cases[] = {{"01", "", -1}, {"01", "X", 0}, {"02", "", -1}, {"02", "BIN1", -1}, {"02", "BIN2", 0}, {"03", "", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(PublishedLocation(c.warehouse, c.bin), c.published) << c.warehouse << "/" << c.bin;
}

// A table the publishing reads that fails (the published locations, the
// memo row's cost-queue record or its stock item) is not taken for "no row":
// nothing is published, the run's log says which kind was not written, and
// the caller's status stays.
TEST(OutboundPublish, AFailingTableIsLoggedNotTakenForNoRow) {
  const std::string memo_tables =
      "table stque.m\nrow\nqueue_key \"02WIDGET              000001\"\nbin \"BIN1\"\n"
      "table stock.m\nrow\nwarehouse \"02\"\nproduct \"WIDGET\"\n";
  std::vector<char> memo(204, '\0');
  std::snprintf(memo.data(), 35, "%-22.22s000001000001", "02WIDGET");
  const struct {
    int failing;
    int kind;
    std::vector<char> source;
    const char* table;
    int length;
  } cases[] = {{oupwhb_file, oupste_file, queue_row("01", "", 2.5), "oupste.m", sizeof(oupste_rec)},
               {65, ouppm_file, memo, "ouppm.m", sizeof(ouppm_rec)},
               {8, ouppm_file, memo, "ouppm.m", sizeof(ouppm_rec)}};
  // Each case in a process of its own: the run's log belongs to the process.
  for (const auto& c : cases) {
    const int failed = fixture::in_child([&] {
      fixture::RunCompany company(tables() + memo_tables, "outbound_failing_" + std::to_string(c.failing));
      EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(c.failing)) + FileName(c.failing)));
      *Geterrcode() = 7;
      PublishIfChanged(c.kind, c.source.data(), nullptr, 0);
      const std::string log = fixture::run_log_text();
      return *Geterrcode() == 7 && records(company, c.table, c.length).empty() &&
                     log.find("table " + std::to_string(c.kind) + ":") != std::string::npos
                 ? 0
                 : 1;
    });
    EXPECT_EQ(failed, 0) << "failing table " << c.failing;
  }
}

// Customers: the details when a compared field changes, the credit stop
// when the limit goes to or from -1.
TEST(OutboundPublish, CustomerChanges) {
  fixture::RunCompany company(tables() + "system BASECURR \"GBP\"\n", "outbound_customer");
  std::vector<char> unchanged = customer(500);
  unchanged[348] = 'Z';  // copied, not compared
  unchanged[224] = 'V';
  PublishIfChanged(ouppl_file, unchanged.data(), customer(500).data(), 1);
  EXPECT_TRUE(records(company, "ouppl.m", sizeof(ouppl_rec)).empty());
  PublishIfChanged(ouppl_file, customer(500, "Renamed Ltd").data(), customer(500).data(), 1);
  const auto details = records(company, "ouppl.m", sizeof(ouppl_rec));
  ASSERT_EQ(details.size(), 1u);
  ouppl_rec row{};
  std::memcpy(&row, details[0].data(), sizeof row);
  EXPECT_STREQ(row.kind, "U");
  EXPECT_STREQ(row.customer, "CUST01");
  EXPECT_STREQ(row.name, "Renamed Ltd");
  EXPECT_STREQ(row.currency, "GBP");
  EXPECT_STREQ(row.credit_stopped, "N");
  EXPECT_STREQ(row.credit_limit, "500.00000           ");
  EXPECT_EQ(int{row.created}, 0);

  PublishIfChanged(oupcr_file, customer(-1).data(), customer(500).data(), 1);
  PublishIfChanged(oupcr_file, customer(500).data(), customer(-1).data(), 1);
  PublishIfChanged(oupcr_file, customer(600).data(), customer(500).data(), 1);
  const auto stops = records(company, "oupcr.m", sizeof(oupcr_rec));
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_STREQ(stops[0].c_str() + 28, "Y");
  EXPECT_STREQ(stops[1].c_str() + 28, "N");
}

TEST(OutboundPublish, SuspendedAndFilterTexts) {
  fixture::RunCompany company(tables() + "system OUPREFIX \"ABC\"\n", "outbound_suspend");
  EXPECT_EQ(OupSuspend(0, 0), 0);
  EXPECT_EQ(OupSuspend(-1, -1), -1);
  PublishIfChanged(ouprma_file, invoice("ABC0042").data(), nullptr, 1);
  EXPECT_TRUE(records(company, "ouprma.m", sizeof(ouprma_rec)).empty());
  EXPECT_EQ(OupSuspend(-1, 0), 0);
  PublishIfChanged(ouprma_file, invoice("ABC0042").data(), nullptr, 1);
  EXPECT_EQ(records(company, "ouprma.m", sizeof(ouprma_rec)).size(), 1u);
  EXPECT_STREQ(OupFilterText1(0, "X"), "");
  EXPECT_STREQ(OupFilterText1(-1, "BIN1"), "BIN1");
  EXPECT_STREQ(OupFilterText1(0, nullptr), "BIN1");
  EXPECT_STREQ(OupFilterText2(0, nullptr), "");
}

// A writer that finds the last record locked by another run waits until it
// is released, then takes the number after the other's.
TEST(OutboundPublish, AWriterWaitsForTheLastRecord) {
  fixture::RunCompany company(tables("row\nsequence \"0000000005\"\n") + "system OUPREFIX \"ABC\"\n",
                       "outbound_wait");
  const std::string path = company.path() + "/ou/ouprma.m";
  fixture::Signal locked;
  const pid_t child = fork();
  if (child == 0) {
    locked.wait();
    const auto start = std::chrono::steady_clock::now();
    PublishIfChanged(ouprma_file, invoice("ABC0042").data(), nullptr, 1);
    const auto waited = std::chrono::steady_clock::now() - start;
    _exit(waited >= std::chrono::milliseconds(200) ? 0 : 1);
  }
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  ouprma_rec last{};
  ASSERT_GE(dbi_read(handle, 5, nullptr, 1, 1, &last, sizeof last), 0);
  locked.send('L');
  usleep(300 * 1000);
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto rows = records(company, "ouprma.m", sizeof(ouprma_rec));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[1].c_str(), "0000000006");
}
