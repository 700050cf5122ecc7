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
#include "tools/kill_points.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using namespace invoice_entry_company;

// Order 000011 of C1 despatched: 2 of P1 at 120.00, 240.00 goods and
// 48.00 VAT; C1's order balance holds it. Invoices are posted by the run and
// numbered from the series "OPLASTINV" (the next is OP/0000042); the series
// row is left out when series is empty.
std::string posting_company(const std::string& series = "000041") {
  const std::string series_row = series.empty() ? "" : "system OPLASTINV \"" + series + "\"\n";
  std::string text = company_text(series_row + std::string(R"(
system OPINDEMAND "NOUPDATE"
system OPINSTINV "YES"
system OPIBATCH "SIINST"
system OPSLPOST "YES"
system OPNLGDS "100-0001"
system OPNLSALES "400-0001"
system OPNLDISC "410-0001"
system WORKDD "wk/"
system SPOOLDD "spool/"
system FINPERCAL ""
system SO_INSTAL "NO"
system SLINVPOST "NO"
system SLLASTVPI "000000"
system SLLASTVPC "000000"
table opserv.m
table slinv.m
table opsahist.m
table opsasumm.m
)") + stock_p1_rows,
                                 R"(row
  order_no "000011"
  lineno "   1"
  16 "P"
  18 "01"
  product "P1"
  44 "Product one"
  66 "EACH"
  202 2.0
  218 2.0
  226 120.0
  234 120.0
  250 240.0
  365 "400-0001"
  451 20.0
  700 "V20"
)");
  // VAT of code V20 goes to its own nominal account.
  const std::string vat = "  36 20.0\n";
  text.replace(text.find(vat), vat.size(), vat + "  68 \"220-0001\"\n");
  const std::string balance = "order_balance 100.0";
  text.replace(text.find(balance), balance.size(), "order_balance 240.0");
  const std::string stored = "  order_no \"000011\"\n";
  text.replace(text.find(stored), stored.size(),
               stored + "  202 \"C1\"\n  212 \"C1\"\n  262 \"10/03/25\"\n  519 \"10/03/25\"\n  541 \"N\"\n  545 \"Y\"\n  747 \"N\"\n");
  return text;
}

// Recalls 000011, leaves its screens unchanged and prints it with F10 (F9
// accepts the page definition), then leaves the menu and the program.
const char* const f10_keys = "000011<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F10>\n<F9>\n<F1>\n<F1>\n<F1>\n";
// The same without F10: the menu is left at once.
const char* const no_f10_keys = "000011<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n";
// The same, with Enter for the pop-up of a refused document.
const char* const f10_refused_keys = "000011<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F10>\n<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n";

fixture::ProgramRun print_with_f10(const fixture::RunCompany& company, const std::string& environment = "",
                                   const char* keys = f10_keys) {
  return fixture::run_suite(company.path(), "op:invoice_entry I", keys,
                            "CYCLOR_NOW='2025-03-10 10:00:00' CYCLOR_LOCKWAIT=1 VATREG=NO " + environment);
}

void make_folders(const fixture::RunCompany& company) {
  std::filesystem::create_directories(company.file("wk"));
  std::filesystem::create_directories(company.file("spool"));
}

std::string text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

double double_at(const void* row, std::size_t offset) {
  double value;
  std::memcpy(&value, static_cast<const char*>(row) + offset, sizeof value);
  return value;
}

// What the tables say of the document.
struct document_state {
  std::string status;                // of order 000011
  std::string invoice_no;            // stored in the header
  std::vector<slinv_rec> rows;       // slinv.m
  std::vector<slitem_rec> items;     // slitem.m
  std::size_t history = 0;           // opsahist.m rows
  double order_balance = 0;          // of C1
  double turnover = 0;               // C1's turnover (both totals agree)
  double turnover_2 = 0;
  double ledger_balance = 0;         // C1's open items, as invoice entry counts them
  std::string series;                // "OPLASTINV"
};

document_state state_of(const fixture::RunCompany& company) {
  document_state state;
  ophead_rec header{};
  ophead_xstruct extension{};
  if (read_header("000011", &header, &extension)) {
    state.status = text(header.status, sizeof header.status);
    state.invoice_no = field_text(header.invoice_no, sizeof header.invoice_no);
    invoice_credit_request request;
    request.header = &header;
    state.ledger_balance = credit_check(invoice_credit_rules{}, request).ledger_balance;
  }
  state.rows = fixture::rows_of<slinv_rec>(company.file("sl/slinv.m"));
  state.items = fixture::rows_of<slitem_rec>(company.file("sl/slitem.m"));
  state.history = fixture::rows_of<opsahist_rec>(company.file("op/opsahist.m")).size();
  slcust_rec customer{};
  if (fixture::read_row(company.file("sl/slcust.m"), "C1      ", &customer, sizeof customer)) {
    state.order_balance = customer.order_balance;
    state.turnover = double_at(&customer, 399);
    state.turnover_2 = double_at(&customer, 415);
  }
  sysdir_rec series{};
  if (fixture::read_row(company.file("sysdir.m"), "OPLASTINV", &series, sizeof series))
    state.series = field_text(series.value, sizeof series.value);
  return state;
}

// The document wholly there, or wholly absent (numbered from the series).
bool invoiced_once(const document_state& s) {
  return s.status == "8" && s.invoice_no == "OP/0000042" && s.rows.size() == 1 && s.rows[0].flag_1080[0] == 'Y' &&
         s.items.size() == 1 && s.history == 1 && s.order_balance == 0 && s.turnover == 240 && s.turnover_2 == 240 &&
         s.ledger_balance == 288 && s.series == "0000042";
}
bool not_invoiced(const document_state& s) {
  return s.status == "7" && s.invoice_no.empty() && s.rows.empty() && s.items.empty() && s.history == 0 &&
         s.order_balance == 240 && s.turnover == 0 && s.turnover_2 == 0 && s.ledger_balance == 0 &&
         s.series == "000041";
}

std::string described(const document_state& s) {
  char text[256];
  std::snprintf(text, sizeof text,
                "status %s number '%s' rows %zu items %zu history %zu order balance %.2f turnover %.2f/%.2f ledger "
                "balance %.2f series %s",
                s.status.c_str(), s.invoice_no.c_str(), s.rows.size(), s.items.size(), s.history, s.order_balance,
                s.turnover, s.turnover_2, s.ledger_balance, s.series.c_str());
  return text;
}

// The document wholly there under its number: one posted row, one open item
// of 288.00 keyed by customer and number, its history, the order balance
// taken off, the turnover added once and the customer's ledger balance
// holding the 288.00 now owed.
void expect_invoiced_once(const document_state& state, const std::string& number) {
  EXPECT_EQ(state.status, "8");
  EXPECT_EQ(state.invoice_no, number);
  char document[11];
  std::snprintf(document, sizeof document, "%-10.10s", number.c_str());
  ASSERT_EQ(state.rows.size(), 1u);
  EXPECT_EQ(text(state.rows[0].batch, 24), std::string("SIINSTC1      ") + document);
  EXPECT_EQ(state.rows[0].flag_1080[0], 'Y');
  ASSERT_EQ(state.items.size(), 1u);
  EXPECT_EQ(text(state.items[0].account, 18), std::string("C1      ") + document);
  EXPECT_EQ(text(state.items[0].item_type, 3), "INV");
  EXPECT_DOUBLE_EQ(state.items[0].outstanding_amount, 288);
  EXPECT_EQ(state.history, 1u);
  EXPECT_DOUBLE_EQ(state.order_balance, 0);
  EXPECT_DOUBLE_EQ(state.turnover, 240);
  EXPECT_DOUBLE_EQ(state.turnover_2, 240);
  EXPECT_DOUBLE_EQ(state.ledger_balance, 288);
}

// The document wholly absent: still despatched, nothing posted, no number
// taken.
void expect_not_invoiced(const document_state& state) {
  EXPECT_TRUE(not_invoiced(state)) << described(state);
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
    const fixture::RunCompany company(posting_company(c.series), "f10-posts");
    make_folders(company);
    const fixture::ProgramRun run = print_with_f10(company);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, "F10 Reprint invoice")) << run.capture;
    expect_invoiced_once(state_of(company), c.number);
    // The ledger's posting report is on the system log.
    const std::string log = fixture::system_log_text();
    EXPECT_NE(log.find("Invoice batch posting  SIINST"), std::string::npos) << log;
  }
}

// A company that lacks a sales-ledger VAT protocol counter (here the credit
// notes', though the invoices' is there) is stopped before the run writes
// anything: the message names the key and the order stays despatched.
TEST(InstantInvoiceProgram, AMissingVatProtocolCounterStopsThePostingRunBeforeAnyWrite) {
  std::string company_text = posting_company();
  const std::string counter = "system SLLASTVPC \"000000\"\n";
  company_text.replace(company_text.find(counter), counter.size(), "");
  const fixture::RunCompany company(company_text, "f10-no-counter");
  make_folders(company);
  const fixture::ProgramRun run = print_with_f10(company);
  EXPECT_NE(run.status, 0) << run.output << run.capture;
  EXPECT_NE((run.output + run.capture).find("SLLASTVPC"), std::string::npos) << run.output << run.capture;
  expect_not_invoiced(state_of(company));
}

// A run that does not post its own invoices ("OPSLPOST" "NO", or not set)
// invoices the order and leaves its row unposted in the batch, registered
// for the sales ledger's batch posting: no open item, nothing owed in the
// ledger yet, and the log says where the invoice waits.
TEST(InstantInvoiceProgram, WithoutOPSLPOSTYesTheInvoiceWaitsInItsBatchUnposted) {
  for (const char* setting : {"system OPSLPOST \"NO\"\n", ""}) {
    SCOPED_TRACE(setting);
    std::string company_text = posting_company();
    const std::string posts = "system OPSLPOST \"YES\"\n";
    company_text.replace(company_text.find(posts), posts.size(), std::string(setting) + "table slbataud.m\n");
    const fixture::RunCompany company(company_text, "f10-unposted");
    make_folders(company);
    const fixture::ProgramRun run = print_with_f10(company);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const document_state state = state_of(company);
    EXPECT_EQ(state.status, "8");
    EXPECT_EQ(state.invoice_no, "OP/0000042");
    ASSERT_EQ(state.rows.size(), 1u) << described(state);
    EXPECT_EQ(std::toupper(static_cast<unsigned char>(state.rows[0].flag_1080[0])), 'N');
    EXPECT_TRUE(state.items.empty());
    EXPECT_DOUBLE_EQ(state.ledger_balance, 0);
    EXPECT_DOUBLE_EQ(state.turnover, 0);
    EXPECT_DOUBLE_EQ(state.order_balance, 0);
    const std::string log = fixture::system_log_text();
    const std::vector<slbataud_rec> batches = fixture::rows_of<slbataud_rec>(company.file("sl/slbataud.m"));
    ASSERT_EQ(batches.size(), 1u) << log;
    EXPECT_EQ(text(batches[0].batch, 8), "SIINST  ");
    EXPECT_EQ(text(batches[0].type, 2), "I");
    EXPECT_EQ(text(batches[0].status, 2), "E");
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
  std::string company_text = posting_company();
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
  make_folders(company);
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:invoice_entry I", f10_keys,
                         "CYCLOR_NOW='2025-02-03 10:00:00' CYCLOR_LOCKWAIT=1 VATREG=NO");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Effective          02 2025")) << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000011", &header, &extension));
  EXPECT_EQ(text(header.period, 2), "02");
  EXPECT_EQ(text(header.year, 4), "2025");
  const document_state state = state_of(company);
  ASSERT_EQ(state.rows.size(), 1u) << described(state);
  EXPECT_EQ(text(state.rows[0].period, 2), "02");
  EXPECT_EQ(text(state.rows[0].year, 4), "2025");
  EXPECT_EQ(state.rows[0].flag_1080[0], 'Y');
}

// A document whose ledger item cannot be written is not invoiced at all:
// the operator and the system log are told, the order stays despatched with
// nothing of it stored and its number still free, and the exit status says
// that the run refused work.
TEST(InstantInvoiceProgram, AnInvoiceTheLedgerRefusesIsNotInvoicedAndSaysWhy) {
  const fixture::RunCompany company(posting_company(), "f10-refused");
  make_folders(company);
  ASSERT_TRUE(fixture::refuse_changes(company.file("sl/slitem.m")));
  const fixture::ProgramRun run = print_with_f10(company, "", f10_refused_keys);
  EXPECT_EQ(run.status, 4) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Order 000011 could not be stored and was not invoiced")) << run.capture;
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("not invoiced, nothing of it stored"), std::string::npos) << log;
  EXPECT_NE(log.find("was not posted to the sales ledger"), std::string::npos) << log;
  expect_not_invoiced(state_of(company));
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
    const fixture::RunCompany company(posting_company(), "f10-count");
    make_folders(company);
    const std::string count_file = company.file("steps.count");
    const fixture::ProgramRun run =
        print_with_f10(company, fixture::count_steps_into(count_file), f10 ? f10_keys : no_f10_keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    (f10 ? steps : before_f10) = fixture::steps_counted(count_file);
    if (f10) expect_invoiced_once(state_of(company), "OP/0000042");
  }
  ASSERT_GT(steps, before_f10);
  // The run's steps from just before its first (the program's own steps
  // around F10 differ a little from one run to the next): its start, its
  // commit and a spread between.
  for (long step : fixture::spread_of_steps(std::max(1L, before_f10 - 2), steps)) {
    SCOPED_TRACE("killed before table change " + std::to_string(step) + " of " + std::to_string(steps));
    const fixture::RunCompany company(posting_company(), "f10-kill");
    make_folders(company);
    const fixture::ProgramRun killed = print_with_f10(company, fixture::kill_at_step(step));
    ASSERT_NE(killed.status, 0) << killed.output;
    // The next process to touch the company rolls back what the dead run
    // left open: the document is all there or not there.
    const document_state after_kill = state_of(company);
    EXPECT_TRUE(invoiced_once(after_kill) || not_invoiced(after_kill)) << described(after_kill);
    const fixture::ProgramRun rerun = print_with_f10(company);
    ASSERT_EQ(rerun.status, 0) << rerun.output << rerun.capture;
    const document_state after_rerun = state_of(company);
    EXPECT_TRUE(invoiced_once(after_rerun)) << described(after_rerun);
  }
}
