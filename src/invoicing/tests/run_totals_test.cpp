// The closing reports of a batch invoice run: the figures, which spool gets
// the totals tail, and the spools closed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/strings.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/invoice_run_totals.h"
#include "tools/run_company.h"

namespace {

std::string spool_text(int number) {
  std::stringstream text;
  text << std::ifstream(spool_path(number)).rdbuf();
  return text.str();
}

void open_spool(invoice_spool& spool) {
  ASSERT_EQ(spoolopn(10, "test", &spool.stream, &spool.number, ""), 0);
  spool.opened = true;
}

invoice_run credit_notes_only() {
  invoice_run run;
  std::snprintf(run.loc_fmt, sizeof run.loc_fmt, "%%20.2f");
  run.crn_count = 2;
  run.tot_crn_value = 150;
  run.tot_crn_vat = 30;
  run.tot_crn_amount = 180;
  run.tot_cost = 40;
  return run;
}

}  // namespace

TEST(InvoiceRunTotals, GrossFiguresOfACreditNoteOnlyRun) {
  const invoice_run_figures f = invoice_run_figures_of(credit_notes_only());
  EXPECT_EQ(trimmed_left(f.invoices), "0");
  EXPECT_EQ(trimmed_left(f.credit_notes), "2");
  EXPECT_EQ(trimmed_left(f.gross_value), "-150.00");
  EXPECT_EQ(trimmed_left(f.gross_cost), "40.00");
  EXPECT_EQ(trimmed_left(f.gross_profit), "-190.00");
  EXPECT_EQ(f.payments, "");  // only with the cash-management letters
}

// Credit notes only: the tail goes on a new page of the credit notes' spool,
// and only the spools that received documents are closed.
TEST(InvoiceRunTotals, TailGoesToTheSpoolThatReceivedDocuments) {
  fixture::RunCompany company("system WORKDD \"\"\n", "run-totals");
  setapp("op", "spool_invoices", 10);
  invoice_run run = credit_notes_only();
  open_spool(run.ordinary.credit_notes);
  const int credit_spool = run.ordinary.credit_notes.number;
  invoice_run_totals(run);
  invoice_run_close_spools(run);
  EXPECT_FALSE(run.ordinary.credit_notes.opened);
  const std::string text = spool_text(credit_spool);
  EXPECT_NE(text.find("Run totals"), std::string::npos) << text;
  EXPECT_NE(text.find("Gross profit"), std::string::npos) << text;
  EXPECT_NE(text.find("-190.00"), std::string::npos) << text;
}
