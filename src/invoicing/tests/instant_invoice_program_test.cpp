// The invoice run reached as a user reaches it: invoice entry's F10 on a
// despatched order, the real program run from a keystroke script. With
// "OPSLPOST" "YES" the document is printed and posted to the sales ledger
// in one transaction: the order, its number, its invoice rows, its ledger
// item, history and balances stand or fall together, whether a step is
// refused or the program is killed at any table change.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "src/invoicing/posting/sales_history.h"
#include "src/orderentry/invoice/invoice_credit_check.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/salesledger/journals/batch_audit_table.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/invoicing/tests/instant_invoice_company.h"
#include "tools/kill_points.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using namespace invoice_entry_company;

// The document wholly there under its number: one posted row, one open item
// of 288.00 keyed by customer and number, its history, the order balance
// taken off, the turnover added once and the customer's ledger balance
// holding the 288.00 now owed.
void expect_invoiced_once(const instant_invoice::document_state& state, const std::string& number) {
  EXPECT_EQ(state.status, "8");
  EXPECT_EQ(state.invoice_no, number);
  char document[11];
  std::snprintf(document, sizeof document, "%-10.10s", number.c_str());
  ASSERT_EQ(state.rows.size(), 1u);
  EXPECT_EQ(instant_invoice::text(state.rows[0].batch, 24), std::string("SIINSTC1      ") + document);
  EXPECT_EQ(state.rows[0].flag_1080[0], 'Y');
  ASSERT_EQ(state.items.size(), 1u);
  EXPECT_EQ(instant_invoice::text(state.items[0].account, 18), std::string("C1      ") + document);
  EXPECT_EQ(instant_invoice::text(state.items[0].item_type, 3), "INV");
  EXPECT_DOUBLE_EQ(state.items[0].outstanding_amount, 288);
  EXPECT_EQ(state.history, 1u);
  EXPECT_DOUBLE_EQ(state.order_balance, 0);
  EXPECT_DOUBLE_EQ(state.turnover, 240);
  EXPECT_DOUBLE_EQ(state.turnover_2, 240);
  EXPECT_DOUBLE_EQ(state.ledger_balance, 288);
}

// The document wholly absent: still despatched, nothing posted, no number
// taken.
void expect_not_invoiced(const instant_invoice::document_state& state) {
  EXPECT_TRUE(instant_invoice::not_invoiced(state)) << instant_invoice::described(state);
}

}  // namespace

// With "OPSLPOST" "YES", F10 posts the invoice it prints: the open item is
// in the ledger with the customer's 288.00, whether the number comes from
// the series or, with no series, is the order number (which the ledger
// posting once failed to find, leaving the invoice unposted and the amount
// owed nowhere).
TEST(InstantInvoiceProgram, F10PostsTheInvoiceToTheSalesLedgerWithTheOrder) {
  struct Case {
    const char* series;
    const char* number;
  };
  for (const Case& c : {Case{"000041", "OP/0000042"}, Case{"", "000011"}}) {
    SCOPED_TRACE(c.number);
    const fixture::RunCompany company(instant_invoice::posting_company(c.series), "f10-posts");
    instant_invoice::make_folders(company);
    const fixture::ProgramRun run = instant_invoice::print_with_f10(company);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, "F10 Reprint invoice")) << run.capture;
    expect_invoiced_once(instant_invoice::state_of(company), c.number);
    // The ledger's posting report is on the system log.
    const std::string log = fixture::system_log_text();
    EXPECT_NE(log.find("Invoice batch posting  SIINST"), std::string::npos) << log;
  }
}

// A company that lacks a sales-ledger VAT protocol counter (here the credit
// notes', though the invoices' is there) is stopped before the run writes
// anything: the message names the key and the order stays despatched.
TEST(InstantInvoiceProgram, AMissingVatProtocolCounterStopsThePostingRunBeforeAnyWrite) {
  std::string company_text = instant_invoice::posting_company();
  const std::string counter = "system SLLASTVPC \"000000\"\n";
  company_text.replace(company_text.find(counter), counter.size(), "");
  const fixture::RunCompany company(company_text, "f10-no-counter");
  instant_invoice::make_folders(company);
  const fixture::ProgramRun run = instant_invoice::print_with_f10(company);
  EXPECT_NE(run.status, 0) << run.output << run.capture;
  EXPECT_NE((run.output + run.capture).find("SLLASTVPC"), std::string::npos) << run.output << run.capture;
  expect_not_invoiced(instant_invoice::state_of(company));
}

// A run that does not post its own invoices ("OPSLPOST" "NO", or not set)
// invoices the order and leaves its row unposted in the batch, registered
// for the sales ledger's batch posting: no open item, nothing owed in the
// ledger yet, and the log says where the invoice waits.
TEST(InstantInvoiceProgram, WithoutOPSLPOSTYesTheInvoiceWaitsInItsBatchUnposted) {
  for (const char* setting : {"system OPSLPOST \"NO\"\n", ""}) {
    SCOPED_TRACE(setting);
    std::string company_text = instant_invoice::posting_company();
    const std::string posts = "system OPSLPOST \"YES\"\n";
    company_text.replace(company_text.find(posts), posts.size(), std::string(setting) + "table slbataud.m\n");
    const fixture::RunCompany company(company_text, "f10-unposted");
    instant_invoice::make_folders(company);
    const fixture::ProgramRun run = instant_invoice::print_with_f10(company);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const instant_invoice::document_state state = instant_invoice::state_of(company);
    EXPECT_EQ(state.status, "8");
    EXPECT_EQ(state.invoice_no, "OP/0000042");
    ASSERT_EQ(state.rows.size(), 1u) << instant_invoice::described(state);
    EXPECT_EQ(std::toupper(static_cast<unsigned char>(state.rows[0].flag_1080[0])), 'N');
    EXPECT_TRUE(state.items.empty());
    EXPECT_DOUBLE_EQ(state.ledger_balance, 0);
    EXPECT_DOUBLE_EQ(state.turnover, 0);
    EXPECT_DOUBLE_EQ(state.order_balance, 0);
    const std::string log = fixture::system_log_text();
    const std::vector<slbataud_rec> batches = fixture::rows_of<slbataud_rec>(company.file("sl/slbataud.m"));
    ASSERT_EQ(batches.size(), 1u) << log;
    EXPECT_EQ(instant_invoice::text(batches[0].batch, 8), "SIINST  ");
    EXPECT_EQ(instant_invoice::text(batches[0].type, 2), "I");
    EXPECT_EQ(instant_invoice::text(batches[0].status, 2), "E");
    EXPECT_EQ(log.find("Invoice batch posting"), std::string::npos) << log;
    EXPECT_NE(log.find("Invoice printed, not posted: batch SIINST waits for the ledger posting"), std::string::npos)
        << log;
  }
}

// The period invoice entry shows for the effective date is the period the
// invoice is stored and posted in: 03/02/25 lies in period 02 of the
// financial calendar, not in the ledger's current period 01 (the run once
// took the calendar's answer for "no period" and fell back to 01).
TEST(InstantInvoiceProgram, TheInvoiceIsPostedInThePeriodOfItsEffectiveDate) {
  std::string company_text = instant_invoice::posting_company();
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"system OPEFFDATE \"BLANK\"\n", ""},
                                 {"system FINPERCAL \"\"\n", "system FINPERCAL \"FIN\"\n"}})
    company_text.replace(company_text.find(from), from.size(), to);
  company_text += "table cecaldr.m\n";
  for (int month = 1; month <= 13; ++month) {
    char row[160];
    const int year = month > 12 ? 2026 : 2025, number = month > 12 ? 1 : month;
    std::snprintf(row, sizeof row, "row\n  0 \"FIN       %04d%02d\"\n  17 \"FIN       \"\n  27 \"%04d%02d01\"\n", year,
                  number, year, number);
    company_text += row;
  }
  const fixture::RunCompany company(company_text, "f10-period");
  instant_invoice::make_folders(company);
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:invoice_entry I", instant_invoice::f10_keys,
                                                     "CYCLOR_NOW='2025-02-03 10:00:00' CYCLOR_LOCKWAIT=1 VATREG=NO");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Effective          02 2025")) << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000011", &header, &extension));
  EXPECT_EQ(instant_invoice::text(header.period, 2), "02");
  EXPECT_EQ(instant_invoice::text(header.year, 4), "2025");
  const instant_invoice::document_state state = instant_invoice::state_of(company);
  ASSERT_EQ(state.rows.size(), 1u) << instant_invoice::described(state);
  EXPECT_EQ(instant_invoice::text(state.rows[0].period, 2), "02");
  EXPECT_EQ(instant_invoice::text(state.rows[0].year, 4), "2025");
  EXPECT_EQ(state.rows[0].flag_1080[0], 'Y');
}

// A document whose ledger item cannot be written is not invoiced at all:
// the operator and the system log are told, the order stays despatched with
// nothing of it stored and its number still free, and the exit status says
// that the run refused work.
TEST(InstantInvoiceProgram, AnInvoiceTheLedgerRefusesIsNotInvoicedAndSaysWhy) {
  const fixture::RunCompany company(instant_invoice::posting_company(), "f10-refused");
  instant_invoice::make_folders(company);
  ASSERT_TRUE(fixture::refuse_changes(company.file("sl/slitem.m")));
  const fixture::ProgramRun run = instant_invoice::print_with_f10(company, "", instant_invoice::f10_refused_keys);
  EXPECT_EQ(run.status, 4) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Order 000011 could not be stored and was not invoiced")) << run.capture;
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("not invoiced, nothing of it stored"), std::string::npos) << log;
  EXPECT_NE(log.find("was not posted to the sales ledger"), std::string::npos) << log;
  expect_not_invoiced(instant_invoice::state_of(company));
  // No printed invoice is left behind for a document that does not exist.
  for (const auto& spool : std::filesystem::directory_iterator(company.file("spool")))
    EXPECT_EQ(fixture::read_file(spool.path().string()).find("OP/0000042"), std::string::npos) << spool.path();
}

// Killed before any table change of the run, the document is wholly there or
// wholly absent; the next F10 invoices it once, under the number the dead
// run would have taken.
TEST(InstantInvoiceProgram, KilledAtAnyTableChangeTheDocumentIsWholeAndTheRerunInvoicesItOnce) {
  // The table changes invoice entry makes without F10, then with it: the
  // print-and-post run's own lie between the two counts.
  long before_f10 = 0, steps = 0;
  for (const bool f10 : {false, true}) {
    const fixture::RunCompany company(instant_invoice::posting_company(), "f10-count");
    instant_invoice::make_folders(company);
    const std::string count_file = company.file("steps.count");
    const fixture::ProgramRun run = instant_invoice::print_with_f10(
        company, fixture::count_steps_into(count_file), f10 ? instant_invoice::f10_keys : instant_invoice::no_f10_keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    (f10 ? steps : before_f10) = fixture::steps_counted(count_file);
    if (f10) expect_invoiced_once(instant_invoice::state_of(company), "OP/0000042");
  }
  ASSERT_GT(steps, before_f10);
  // The run's steps from just before its first (the program's own steps
  // around F10 differ a little from one run to the next): its start, its
  // commit and a spread between.
  for (long step : fixture::spread_of_steps(std::max(1L, before_f10 - 2), steps)) {
    SCOPED_TRACE("killed before table change " + std::to_string(step) + " of " + std::to_string(steps));
    const fixture::RunCompany company(instant_invoice::posting_company(), "f10-kill");
    instant_invoice::make_folders(company);
    const fixture::ProgramRun killed = instant_invoice::print_with_f10(company, fixture::kill_at_step(step));
    ASSERT_NE(killed.status, 0) << killed.output;
    // The next process to touch the company rolls back what the dead run
    // left open: the document is all there or not there.
    const instant_invoice::document_state after_kill = instant_invoice::state_of(company);
    EXPECT_TRUE(instant_invoice::invoiced_once(after_kill) || instant_invoice::not_invoiced(after_kill))
        << instant_invoice::described(after_kill);
    const fixture::ProgramRun rerun = instant_invoice::print_with_f10(company);
    ASSERT_EQ(rerun.status, 0) << rerun.output << rerun.capture;
    const instant_invoice::document_state after_rerun = instant_invoice::state_of(company);
    EXPECT_TRUE(instant_invoice::invoiced_once(after_rerun)) << instant_invoice::described(after_rerun);
  }
}
