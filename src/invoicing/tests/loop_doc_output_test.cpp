// The kind and spool of each invoice document, the spool limit of a batch
// run, and the continuation footer of a page overflow.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/invoice_run_steps.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

std::unique_ptr<invoice_run> batch_run() {
  auto run = std::make_unique<invoice_run>();
  run->instant = false;
  return run;
}

void set_order(invoice_run& run, const char* order_no, char produce, char direct_debit) {
  std::snprintf(run.order_no, sizeof run.order_no, "%s", order_no);
  run.head = ophead_rec{};
  std::snprintf(run.head.order_no, sizeof run.head.order_no, "%s", order_no);
  run.head.status[0] = '7';
  run.head.produce_invs[0] = produce;
  run.head.direct_debit[0] = direct_debit;
}

void close_spools(invoice_run& run) {
  for (invoice_kind_spools* kind : {&run.ordinary, &run.edi, &run.direct_debit, &run.not_printed})
    for (invoice_spool* spool : {&kind->invoices, &kind->credit_notes})
      if (spool->stream) spoolcl(spool->stream, spool->number);
}

TEST(DocumentOutput, EachKindOpensItsSpoolOnce) {
  fixture::RunCompany company("", "doc-output");
  auto run = batch_run();
  struct Step {
    const char* order_no;
    char produce, direct_debit;
    int is_credit;
  } steps[] = {{"SO000001", ' ', ' ', 0}, {"SO000002", ' ', ' ', 0}, {"CN000003", ' ', ' ', -1},
               {"SO000004", 'N', 'D', 0}, {"CN000005", ' ', 'D', -1}, {" CN00006", ' ', ' ', 0},
               {"cn000007", ' ', ' ', 0}};
  for (const Step& step : steps) {
    set_order(*run, step.order_no, step.produce, step.direct_debit);
    EXPECT_EQ(doc_output_choose(*run), -1) << step.order_no;
    EXPECT_EQ(run->is_credit, step.is_credit) << step.order_no;
  }
  EXPECT_EQ(run->inv_count, 4);
  EXPECT_EQ(run->crn_count, 1);
  EXPECT_EQ(run->np_inv_count, 1);  // an unprinted document is never also direct debit
  EXPECT_EQ(run->dd_inv_count, 0);
  EXPECT_EQ(run->dd_crn_count, 1);
  EXPECT_EQ(run->spool_count, 4);
  EXPECT_TRUE(run->ordinary.invoices.opened);
  EXPECT_TRUE(run->not_printed.invoices.opened);
  EXPECT_FALSE(run->direct_debit.invoices.opened);
  close_spools(*run);
}

// A refused document gives its count back (the run's tally is restored),
// but the spool it opened stays the output's: the next document of the
// kind prints there, without a second spool file left unclosed.
TEST(DocumentOutput, ARefusedFirstDocumentLeavesItsSpoolToTheNext) {
  fixture::RunCompany company("", "doc-output-refused");
  auto run = batch_run();
  set_order(*run, "SO000001", ' ', ' ');
  const invoice_run_tally before = invoice_run_tally_of(*run);
  ASSERT_EQ(doc_output_choose(*run), -1);
  FILE* const first = run->ordinary.invoices.stream;
  invoice_run_tally_restore(*run, before);
  ASSERT_EQ(run->inv_count, 0);
  set_order(*run, "SO000002", ' ', ' ');
  EXPECT_EQ(doc_output_choose(*run), -1);
  EXPECT_EQ(run->ordinary.invoices.stream, first);
  EXPECT_EQ(run->spool_count, 1);
  EXPECT_EQ(run->inv_count, 1);
  close_spools(*run);
}

TEST(DocumentOutput, TheSpoolLimitSkipsEveryLaterDocument) {
  fixture::RunCompany company("", "doc-output-limit");
  auto run = batch_run();
  set_order(*run, "SO000001", ' ', ' ');
  EXPECT_EQ(doc_output_choose(*run), -1);
  run->spool_count = invoice_spool_limit;
  // Its output is open already, and still the document waits for a re-run.
  set_order(*run, "SO000002", ' ', ' ');
  EXPECT_EQ(doc_output_choose(*run), 0);
  EXPECT_EQ(run->inv_count, 1);
  close_spools(*run);
}

// With EDI output on, a customer table that cannot be read (here: gone from
// under the run) is no customer missing: the document fails rather than go
// out on paper in place of EDI.
TEST(DocumentOutput, AnUnreadableCustomerOfAnEdiRunFailsTheDocument) {
  fixture::RunCompany company("table slcust.m\nrow\n  0 \"CUST1\"\n  646 \"Y\"\n", "doc-output-customer");
  FileCloseAll();
  ASSERT_TRUE(fixture::remove_table(company.file("sl/slcust.m")));
  auto run = batch_run();
  run->eo_on = true;
  run->eo_static_ok = -1;
  run->spool_count = invoice_spool_limit;  // no spool is opened
  set_order(*run, "SO000001", ' ', ' ');
  std::snprintf(run->head.customer, sizeof run->head.customer, "CUST1");
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(doc_output_choose(*run), 0);
  const char* failed = dbi_failedx();
  const std::string why = failed ? failed : "";
  dbi_abortx();
  EXPECT_NE(why.find("customer CUST1"), std::string::npos) << why;
}

// A spool directory that cannot be made (here: under a plain file).
struct UnusableSpoolDirectory {
  explicit UnusableSpoolDirectory(const fixture::RunCompany& company) {
    const char* was = std::getenv("CYCLOR_SPOOLDIR");
    if (was) kept = was;
    had = was != nullptr;
    blocker = company.file("not_a_directory");
    std::ofstream(blocker) << "x";
    setenv("CYCLOR_SPOOLDIR", (blocker + "/spool").c_str(), 1);
  }
  ~UnusableSpoolDirectory() { restore(); }
  void restore() {
    if (had)
      setenv("CYCLOR_SPOOLDIR", kept.c_str(), 1);
    else
      unsetenv("CYCLOR_SPOOLDIR");
  }
  std::string blocker, kept;
  bool had = false;
};

// A document whose spool file cannot be opened is left for a later run, in
// either mode, rather than posted with nothing printed; a later document
// of the same output opens it once it can.
TEST(DocumentOutput, ASpoolThatCannotBeOpenedLeavesTheDocumentForALaterRun) {
  fixture::RunCompany company("", "doc-output-no-spool", std::vector<std::string>{}, "<ENTER>\n");
  setapp("op", "spool_invoices", 10);
  UnusableSpoolDirectory unusable(company);
  auto run = batch_run();
  set_order(*run, "SO000001", ' ', ' ');
  EXPECT_EQ(doc_output_choose(*run), 0);
  EXPECT_EQ(run->inv_count, 0);
  EXPECT_EQ(run->spool_count, 0);
  EXPECT_FALSE(run->ordinary.invoices.opened);

  auto instant = std::make_unique<invoice_run>();
  instant->instant = true;
  set_order(*instant, "SO000002", ' ', ' ');
  EXPECT_EQ(doc_output_choose(*instant), 0);
  EXPECT_EQ(instant->instant_spool, nullptr);
  EXPECT_NE(instant->tail_message.find("SO000002"), std::string::npos) << instant->tail_message;
  EXPECT_NE(company.capture().find("cannot be opened"), std::string::npos) << company.capture();

  unusable.restore();
  set_order(*run, "SO000003", ' ', ' ');
  EXPECT_EQ(doc_output_choose(*run), -1);
  EXPECT_EQ(run->inv_count, 1);
  EXPECT_EQ(run->spool_count, 1);
  EXPECT_TRUE(run->ordinary.invoices.opened);
  close_spools(*run);
}

TEST(DocumentOutput, OverflowPrintsTheFooterOfThePageBeingClosed) {
  fixture::RunCompany company("", "doc-overflow");
  setapp("op", "spool_invoices", 10);
  auto run = std::make_unique<invoice_run>();
  run->instant = true;
  set_order(*run, "CN000001", ' ', ' ');
  ASSERT_EQ(doc_output_choose(*run), 1);
  doc_forms_select(*run);
  std::snprintf(run->special_1, sizeof run->special_1, "Thank you");
  run->page_count_crn = 7;
  run->doc_page = 2;
  page_overflow(*run);
  EXPECT_EQ(run->continued, -1);
  for (const char* form : {"print_form1", "print_form2", "print_form3", "print_form4"}) endprint(form);
  const std::string path = spool_path(run->instant_spool_no);
  spoolcl(run->instant_spool, run->instant_spool_no);
  std::stringstream spool;
  spool << std::ifstream(path).rdbuf();
  EXPECT_NE(spool.str().find("Thank you"), std::string::npos) << spool.str();
  // The footer of the run's page 7 of credit notes, the document's page 2;
  // then the header of the next page.
  EXPECT_NE(spool.str().find("Continued on the next page"), std::string::npos) << spool.str();
  EXPECT_TRUE(std::regex_search(spool.str(), std::regex("Page: 7 +Document page: 2"))) << spool.str();
  EXPECT_TRUE(std::regex_search(spool.str(), std::regex("Page: 8 +Document page: 3"))) << spool.str();
  EXPECT_EQ(run->page_count_crn, 8);
}

}  // namespace
