// The invoice run's start and end: the refusals before any order is
// touched, the instant batch name, the batch lock, the page definition, and
// a batch run that finds nothing to invoice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/invoicing/run/invoice_print_post.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/invoice_run_steps.h"
#include "src/invoicing/run/invoice_run_tables.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// A company that can invoice: directories, currency, default VAT code,
// nominal codes and the order tables (empty). Stock is off unless a test
// turns it on, so no page definition is asked.
std::string company_text(const std::string& extra = "") {
  const std::string batch = extra.find("OPIBATCH") == std::string::npos ? "system OPIBATCH \"SIINST\"\n" : "";
  return std::string(ledger_currency) + batch + R"(
system WORKDD "wk/"
system LEGALPAPER ""
system FINPERCAL ""
system OPVATCODE "V20"
system OPNLGDS "100-0001"
system OPNLSALES "400-0001"
system OPNLDISC "410-0001"
system SO_INSTAL "NO"
table cevat.m
row
  0 "V20"
  36 20.0
table ophead.m
table opdet.m
table opserv.m
table slcust.m
)" + extra;
}

// The directories the run keeps its work tables and batch table in, and
// its EDI tables.
void make_work_dir(const fixture::RunCompany& company) {
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("eo"));
}

std::string without_stock() { return "system ST_INSTAL \"NO\"\n"; }

int run_instant(const char* batch, const char* order = "000001") {
  setapp("op", "spool_invoices", 10);
  return invoice_print_post(batch, "01/03/25", "INSTANT", order, 0.0, -1, "I", "");
}

// A parameter file that selects nothing (an order range without orders).
std::string write_params(const fixture::RunCompany& company) {
  invoice_run_params params{};
  std::snprintf(params.order_from, sizeof params.order_from, "%s", "ZZ0001");
  std::snprintf(params.order_to, sizeof params.order_to, "%s", "ZZ0002");
  params.back_to_back[0] = 'B';
  const std::string path = company.file("wk/params.t");
  FILE* file = std::fopen(path.c_str(), "w");
  std::fwrite(&params, sizeof params, 1, file);
  std::fclose(file);
  return path;
}

int run_batch(const std::string& params, const char* batch = "SB0001") {
  setapp("op", "spool_invoices", 10);
  return invoice_print_post(batch, "28/02/25", "01/03/25", params.c_str(), 0.0, -1, "I", "");
}

bool work_tables_left(const fixture::RunCompany& company) {
  return !fixture::TableDatabase(company.file("wk/any.t")).tables_named("wk/opi*").empty();
}

}  // namespace

TEST(InvoiceRunFrame, RefusalsBeforeAnyOrderIsTouched) {
  struct Case {
    const char* batch;
    const char* order;
    const char* shown;
  };
  for (const Case& c : {Case{"SIINST", "", "No order or parameter file"},
                        Case{"SIOTHR", "000001", "may not be used for instant invoices"},
                        Case{"../x", "000001", "may hold only letters"}}) {
    SCOPED_TRACE(c.batch);
    fixture::RunCompany company(company_text(without_stock()), "run-refused", {}, "<ENTER>\n<ENTER>\n");
    make_work_dir(company);
    EXPECT_EQ(run_instant(c.batch, c.order), invoice_run_result::refused);
    EXPECT_NE(company.capture().find(c.shown), std::string::npos) << company.capture();
  }
}

// "user" stands for SI and the first four letters of the user's name: the
// whole name is refused (the accepted form runs end to end in the instant
// invoice test).
TEST(InvoiceRunFrame, UserInstantBatchIsSiAndTheUsersFirstFourLetters) {
  setenv("CYCLOR_USER", "jsmith", 1);
  fixture::RunCompany company(company_text(without_stock() + "system OPIBATCH \"user\"\n"), "run-user", {},
                              "<ENTER>\n");
  make_work_dir(company);
  EXPECT_EQ(run_instant("SIjsmith"), invoice_run_result::refused);
  EXPECT_NE(company.capture().find("SIjsmith may not be used"), std::string::npos) << company.capture();
  unsetenv("CYCLOR_USER");
}

TEST(InvoiceRunFrame, AnEmptyBatchPrintsZeroTotalsAndLeavesNothingBehind) {
  fixture::RunCompany company(company_text(without_stock()), "run-empty-batch", {}, "<ENTER>\n");
  make_work_dir(company);
  const std::string params = write_params(company);
  // A batch table left by a stopped run is taken over (table files are named in lower case).
  ASSERT_GE(dbi_create(company.file("wk/sb0001.t").c_str(), 0, 1738, 0, 1, 0, 28), 0);
  EXPECT_EQ(run_batch(params), invoice_run_result::completed) << company.capture();
  EXPECT_FALSE(std::filesystem::exists(params));  // the parameter file is deleted once read
  EXPECT_FALSE(fixture::table_exists(company.file("wk/sb0001.t")));
  EXPECT_FALSE(work_tables_left(company));
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Invoice run ended at"), std::string::npos) << log;
  EXPECT_NE(log.find("Invoices                                      0\nCredit notes                                  0\n"), std::string::npos) << log;
  EXPECT_EQ(invoice_run_state().inv_count + invoice_run_state().crn_count, 0);
}

// A table the run cannot do without that cannot be opened refuses the
// run with its message, rather than let a batch find nothing and report
// itself completed.
TEST(InvoiceRunFrame, AnOrderTableThatCannotBeOpenedRefusesTheRun) {
  for (const char* table : {"op/ophead.m", "op/opdet.m", "sl/slcust.m"}) {
    SCOPED_TRACE(table);
    fixture::RunCompany company(company_text(without_stock()), "run-table-missing", {}, "<ENTER>\n<ENTER>\n");
    make_work_dir(company);
    const std::string params = write_params(company);
    ASSERT_TRUE(fixture::remove_table(company.file(table)));
    EXPECT_EQ(run_batch(params), invoice_run_result::refused) << company.capture();
    EXPECT_NE(company.capture().find(std::string(table) + " cannot be opened"), std::string::npos)
        << company.capture();
    EXPECT_FALSE(fixture::table_exists(company.file("wk/sb0001.t")));
  }
}

// A table the run reads where the company has it: absent, the run goes on
// without its rows; there but unreadable, it refuses the run naming the
// table rather than take it for one without rows.
TEST(InvoiceRunFrame, AnOptionalTableRefusesTheRunUnreadableNotAbsent) {
  struct Case {
    const char* table;
    std::string settings;
    std::vector<std::string> features;
  };
  const std::string counters = "system SLLASTVPI \"0\"\nsystem SLLASTVPC \"0\"\n";
  const std::string edi = "system EO_INSTAL \"YES\"\nsystem EOSOPINV \"YES\"\nsystem EOFILESDD \"eo/\"\n";
  const Case cases[] = {
      {"op/opserv.m", without_stock(), {}},
      {"op/oporigx.m", without_stock(), {"DA0282"}},
      {"op/opsect.m", without_stock(), {"DA0282", "DA0277"}},
      {"ce/ceregs.m", without_stock() + "system OPSLPOST \"YES\"\n" + counters, {}},
      {"st/stock.m", "", {}},
      {"eo/eostatic.m", without_stock() + edi, {}},
  };
  for (const Case& c : cases) {
    for (const bool damaged : {true, false}) {
      SCOPED_TRACE(std::string(c.table) + (damaged ? " damaged" : " absent"));
      // The page definition a run with stock asks for is accepted as it stands.
      fixture::RunCompany company(company_text(c.settings), "run-optional", c.features, "<F9>\n<ENTER>\n<ENTER>\n");
      make_work_dir(company);
      const std::string params = write_params(company);
      if (damaged) ASSERT_TRUE(fixture::damage_table(company.file(c.table)));
      else fixture::remove_table(company.file(c.table));
      const int result = run_batch(params);
      const bool named = company.capture().find(std::string(c.table) + " cannot be opened") != std::string::npos;
      EXPECT_EQ(result, damaged ? invoice_run_result::refused : invoice_run_result::completed) << company.capture();
      EXPECT_EQ(named, damaged) << company.capture();
      EXPECT_FALSE(fixture::table_exists(company.file("wk/sb0001.t")));
    }
  }
}

// A running batch is held among all the company's runs: a second run of
// the batch (another process, whichever work directory the holder works
// in) is refused and leaves the table; once the first lets go the batch
// runs.
TEST(InvoiceRunFrame, ASecondRunOfTheSameBatchFindsItLocked) {
  for (const char* holder_directory : {"wk/", "wk2/"}) {
    SCOPED_TRACE(holder_directory);
    fixture::RunCompany company(company_text(without_stock()), "run-locked", {}, "<ENTER>\n");
    make_work_dir(company);
    std::filesystem::create_directories(company.file("wk2"));
    const std::string batch_table = company.file(std::string(holder_directory) + "sb0001.t");
    invoice_run holder_run;
    std::snprintf(holder_run.batch_name, sizeof holder_run.batch_name, "%s", "SB0001");
    holder_run.work_dir = company.file(holder_directory);
    dbi_close(-1, 0);
    fixture::OtherProcess holder({[&] { return invoice_run_take_batch(holder_run); },
                                  [&] {
                                    invoice_run_remove_work_tables(holder_run);
                                    return 0;
                                  }});
    ASSERT_EQ(holder.run(0), 0);
    EXPECT_EQ(run_batch(write_params(company)), invoice_run_result::batch_locked);
    EXPECT_TRUE(fixture::table_exists(batch_table));
    EXPECT_NE(company.capture().find("Batch SB0001 is being invoiced by another run"), std::string::npos)
        << company.capture();
    holder.run(1);
    EXPECT_EQ(run_batch(write_params(company)), invoice_run_result::completed) << company.capture();
    EXPECT_FALSE(fixture::table_exists(company.file("wk/sb0001.t")));
  }
}

TEST(InvoiceRunFrame, LeavingThePageDefinitionAbandonsTheRun) {
  fixture::RunCompany company(company_text("system OPTECHPAGE \"1-2\"\n"), "run-page-def", {}, "<F1>\n<ENTER>\n");
  make_work_dir(company);
  const std::string params = write_params(company);
  EXPECT_EQ(run_batch(params), invoice_run_result::refused) << company.capture();
  EXPECT_FALSE(fixture::table_exists(company.file("wk/sb0001.t")));
  EXPECT_FALSE(work_tables_left(company));
  EXPECT_NE(company.capture().find("1-2"), std::string::npos) << company.capture();
}

// An invalid list keeps the operator in the prompt until it is valid or
// left with F1.
TEST(InvoiceRunFrame, AnInvalidPageListIsAskedAgain) {
  fixture::RunCompany company(company_text("system OPTECHPAGE \"1-2\"\n"), "run-page-bad", {},
                              "a-b<F9>\n<ENTER>\n<F1>\n<ENTER>\n");
  make_work_dir(company);
  EXPECT_EQ(run_batch(write_params(company)), invoice_run_result::refused);
  EXPECT_NE(company.capture().find("Enter page numbers and ranges"), std::string::npos) << company.capture();
}
