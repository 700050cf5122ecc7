// The program "invoice_entry" run from keystroke scripts: its mode and
// batch refusals, its place in the invoicing lock, the documents the number
// prompt admits, the header form's customer checks and credit check, and
// the automatic credit note of an invoice.
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/run/sysrec.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/invoice/invoice_entry_lock.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/orderentry/tests/invoicing_lock_runs.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using namespace invoice_entry_company;

// Warehouse 01 and product P1 with 10 in stock at 5 each.
const char* const stock_rows = R"(
table stkwh.m
row
  0 "01"
  4 "Main warehouse"
table stock.m
row
  warehouse "01"
  product "P1"
  description "Product one"
  unit "EACH"
  qty_in_stock 10.0
  average_cost 5.0
table stque.m
table stalloc.m
table sthsts.m
)";

std::string invoice_entry_program_lock_state() {
  sysdir_rec row{};
  int status = 0;
  syskey(invoice_lock_key, syskey_quiet, reinterpret_cast<char*>(&row), &status);
  return status < 0 ? "<missing>" : std::string(row.value);
}

}  // namespace

TEST(InvoiceEntryProgram, OnlyTheModesIcAndRAreAccepted) {
  for (const char* argument : {"X", "\"\"", "i"}) {
    SCOPED_TRACE(argument);
    const fixture::RunCompany company(company_text(), "ie-mode");
    const fixture::ProgramRun run = invoice_entry(company, argument, "<ENTER>\n");
    EXPECT_EQ(run.status, 2) << run.output << run.capture;
    EXPECT_TRUE(shows(run, "The mode of invoice entry must be I, C or R")) << run.capture;
    EXPECT_EQ(invoice_entry_program_lock_state(), "<missing>");
  }
  for (const auto& [argument, prompt] : {std::pair{"I", "Invoice number"}, std::pair{"C", "Credit note number"},
                                         std::pair{"R NO_VPN", "Credit reclaim number"}}) {
    SCOPED_TRACE(argument);
    const fixture::RunCompany company(company_text("system CO \"Heading Company Ltd\"\n"), "ie-mode-ok");
    const fixture::ProgramRun run = invoice_entry(company, std::string("\"") + argument + "\"", "<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, prompt)) << run.capture;
    EXPECT_TRUE(shows(run, "Heading Company Ltd")) << "the heading names the company\n" << run.capture;
  }
}

TEST(InvoiceEntryProgram, InvoiceBatchMustBeginSiAndFitSixCharacters) {
  struct Case {
    const char* batch;
    bool refused;
  };
  for (const Case& c : {Case{"SX01", true}, Case{"SI12345", true}, Case{"SI1234", false}, Case{"user", false}}) {
    SCOPED_TRACE(c.batch);
    const fixture::RunCompany company(
        company_text(std::string("system OPINSTINV \"YES\"\nsystem OPIBATCH \"") + c.batch + "\"\n"), "ie-batch");
    const fixture::ProgramRun run = invoice_entry(company, "I", c.refused ? "<ENTER>\n" : "<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    const std::string refusal = std::string("Invoice batch ") + c.batch + " must begin SI";
    EXPECT_EQ(shows(run, refusal.c_str()), c.refused) << run.capture;
    // The place the run took is given back however it ended.
    EXPECT_EQ(invoice_entry_program_lock_state(), "");
  }
}

TEST(InvoiceEntryProgram, TheRunSharesTheInvoicingLockAndGivesItsPlaceBack) {
  // Another live run holds one place: this one joins and leaves it at one.
  {
    const fixture::RunCompany company(company_text(), "ie-lock-shared");
    const auto other = invoicing_lock_runs::other_run();
    ASSERT_EQ(other->run(invoicing_lock_runs::take_shared), 0);
    const fixture::ProgramRun run = invoice_entry(company, "I", "<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(invoice_entry_program_lock_state(), "LOCK             1");
  }
  // A live exclusive holder refuses the run before its number prompt.
  {
    const fixture::RunCompany company(company_text(), "ie-lock-held");
    setenv("CYCLOR_USER", "paul", 1);
    setenv("CYCLOR_DEVICE", "tty7", 1);
    const auto holder = invoicing_lock_runs::other_run();
    unsetenv("CYCLOR_USER");
    unsetenv("CYCLOR_DEVICE");
    ASSERT_EQ(holder->run(invoicing_lock_runs::take_exclusive), 0);
    const fixture::ProgramRun run = invoice_entry(company, "I", "<ENTER>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, "is in use by paul")) << run.capture;
    EXPECT_FALSE(shows(run, "Invoice number")) << run.capture;
    EXPECT_EQ(invoice_entry_program_lock_state(), "EXCLUSIVE paul    tty7        ");
  }
}

namespace {

// Two runs at real terminals under tmux, so that both wait at the number
// prompt at once.
class TerminalRuns {
 public:
  explicit TerminalRuns(std::string directory)
      : socket_("invoice_entry_" + std::to_string(getpid())), directory_(std::move(directory)) {}
  ~TerminalRuns() { tmux("kill-server"); }
  TerminalRuns(const TerminalRuns&) = delete;
  TerminalRuns& operator=(const TerminalRuns&) = delete;

  int tmux(const std::string& args) const {
    return std::system(("tmux -f /dev/null -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str());
  }
  // Starts a run in its own window; its exit status goes to "<name>.rc".
  bool start(const std::string& name) const {
    const std::string command = "cd '" + directory_ + "' && '" SUITE_PROGRAM "' -d '" + directory_ +
                                "' op:invoice_entry I; echo $? >'" + directory_ + "/" + name + ".rc'";
    return tmux("new-session -d -s " + name + " -x 100 -y 30 \"" + command + "\"") == 0;
  }
  std::string pane(const std::string& name) const {
    const std::string file = directory_ + "/" + name + ".pane";
    std::system(("tmux -L " + socket_ + " capture-pane -p -t " + name + " >'" + file + "' 2>/dev/null").c_str());
    return fixture::read_file(file);
  }
  // Polls a bounded number of times.
  template <class Check>
  static bool eventually(Check check) {
    for (int tries = 0; tries < 400; ++tries) {
      if (check()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

 private:
  std::string socket_;
  std::string directory_;
};

}  // namespace

TEST(InvoiceEntryProgram, TwoRunsAtTheNumberPromptShareTheLock) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const fixture::RunCompany company(company_text(), "ie-two-runs");
  TerminalRuns runs(company.path());
  for (const char* name : {"first", "second"}) {
    ASSERT_TRUE(runs.start(name));
    ASSERT_TRUE(TerminalRuns::eventually([&] { return runs.pane(name).find("Invoice number") != std::string::npos; }))
        << runs.pane(name);
  }
  EXPECT_EQ(invoice_entry_program_lock_state(), "LOCK             2");
  for (const char* name : {"first", "second"}) {
    runs.tmux(std::string("send-keys -t ") + name + " F1");
    const std::string rc = company.path() + "/" + name + ".rc";
    ASSERT_TRUE(TerminalRuns::eventually([&] { return std::filesystem::exists(rc); })) << runs.pane(name);
  }
  EXPECT_EQ(invoice_entry_program_lock_state(), "");
}

TEST(InvoiceEntryProgram, ANumberStoredMeanwhileIsNotStoredAgain) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const fixture::RunCompany company(company_text(), "ie-just-used");
  TerminalRuns runs(company.path());
  // The first operator takes 000021 and stops at the header details.
  ASSERT_TRUE(runs.start("first"));
  ASSERT_TRUE(TerminalRuns::eventually([&] { return runs.pane("first").find("Invoice number") != std::string::npos; }));
  runs.tmux("send-keys -t first F6");
  ASSERT_TRUE(TerminalRuns::eventually([&] { return runs.pane("first").find("000021") != std::string::npos; }));
  runs.tmux("send-keys -t first Enter Enter Enter C1 F9");
  ASSERT_TRUE(TerminalRuns::eventually([&] { return runs.pane("first").find("Price date") != std::string::npos; }))
      << runs.pane("first");
  // The second stores 000021 in the meantime.
  const fixture::ProgramRun second = invoice_entry(
      company, "I", "000021<F9>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
  EXPECT_EQ(second.status, 0) << second.output << second.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension)) << second.capture;
  // The first operator's write is refused and nothing of his is stored.
  runs.tmux("send-keys -t first F9");
  ASSERT_TRUE(TerminalRuns::eventually(
      [&] { return runs.pane("first").find("F1 Back   F2 Look-up") != std::string::npos; }));
  runs.tmux("send-keys -t first F9");
  EXPECT_TRUE(TerminalRuns::eventually(
      [&] { return runs.pane("first").find("The number has just been used") != std::string::npos; }))
      << runs.pane("first");
  runs.tmux("send-keys -t first Enter");
  ASSERT_TRUE(TerminalRuns::eventually([&] { return runs.pane("first").find("Invoice number") != std::string::npos; }));
  runs.tmux("send-keys -t first F1");
  ASSERT_TRUE(TerminalRuns::eventually([&] { return std::filesystem::exists(company.path() + "/first.rc"); }));
  EXPECT_EQ(invoice_entry_program_lock_state(), "");
}

TEST(InvoiceEntryProgram, NumberPromptAdmitsDocumentsByStatusAndKind) {
  struct Case {
    const char* mode;
    const char* keys;
    const char* settings;
    const char* expected;
  };
  const Case cases[] = {
      {"I", "CN1<F9>\n<ENTER>\n<F1>\n", "", "Invoice numbers beginning CN belong to credit notes"},
      {"I", "CR1<F9>\n<ENTER>\n<F1>\n", "", "Invoice numbers beginning CR belong to credit reclaims"},
      {"I", "000012<F9>\n<ENTER>\n<F1>\n", "", "Order deleted"},
      {"I", "000013<F9>\n<ENTER>\n<F1>\n", "", "The document cannot be handled by invoice entry"},
      // Invoiced with a ship note to print: the completion menu, not a refusal.
      {"I", "000014<F9>\n<F1>\n<F1>\n", "", "F1 continue"},
      // A document at "7" is shown for amendment.
      {"I", "000011<F9>\n<F1>\n<F1>\n", "", "First Customer"},
      // A credit note entered without its prefix.
      {"C", "000015<F9>\n<F1>\n<F1>\n", "", "Customer  C1"},
      // The blank number finds the next credit note.
      {"C", "<F9>\n<F1>\n<F1>\n", "", "000015"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.keys);
    const fixture::RunCompany company(company_text(c.settings), "ie-select");
    const fixture::ProgramRun run = invoice_entry(company, c.mode, c.keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, c.expected)) << run.capture;
  }
  // F7 updates demand only when the demand letter is set.
  {
    const fixture::RunCompany company(company_text(), "ie-cn-keys");
    const fixture::ProgramRun off = invoice_entry(company, "C", "<F1>\n");
    EXPECT_FALSE(shows(off, "F7 New number updating demand")) << off.capture;
  }
  {
    const fixture::RunCompany company(company_text("system OPCNDEMAND \"U\"\n"), "ie-cn-keys-on");
    const fixture::ProgramRun on = invoice_entry(company, "C", "<F1>\n");
    EXPECT_TRUE(shows(on, "F7 New number updating demand")) << on.capture;
  }
}

// A document another user holds - its header, or under legal paper its
// header's legal-paper row - is refused at the number prompt, under its key
// (a credit note's without its prefix).
TEST(InvoiceEntryProgram, ADocumentInUseIsRefusedAtTheNumberPrompt) {
  const struct {
    const char* mode;
    const char* table;
    const char* key;
    const char* entered;
    const char* expected;
  } cases[] = {
      {"I", "op/ophead.m", "000011    ", "000011", "Document 000011     is in use by another user"},
      {"C", "op/ophead.m", "CN000015  ", "000015", "Document 000015   is in use by another user"},
      {"I", "op/opheadl.m", "000011    ", "000011", "Document 000011     is in use by another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.key);
    std::string text = company_text("table opheadl.m\nrow\n  order_no \"000011\"\n");
    if (std::string(c.table) == "op/opheadl.m")
      text.replace(text.find("LEGALPAPER \"NONE\""), 17, "LEGALPAPER \"INVOICE\"\nsystem PL_INSTAL \"YES\"");
    const fixture::RunCompany company(text, "ie-held");
    fixture::while_row_held_elsewhere(company.file(c.table), c.key, [&] {
      const fixture::ProgramRun run = invoice_entry(company, c.mode, std::string(c.entered) + "<F9>\n<ENTER>\n<F1>\n");
      EXPECT_EQ(run.status, 0) << run.output << run.capture;
      EXPECT_TRUE(shows(run, c.expected)) << run.capture;
    });
  }
}

TEST(InvoiceEntryProgram, HeaderFormChecksTheCustomerAndItsAccounts) {
  struct Case {
    const char* customer;
    const char* settings;
    const char* expected;
  };
  const Case cases[] = {
      {"NOONE", "", "Customer NOONE is not on file"},
      {"NOSTAT", "", "Statistical customer GONE is not on file"},
      {"STOP", "system OPCRLIMI \"NO\"\n", "the invoice cannot be entered"},
      {"STOP", "", "The customer is over its credit limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.customer);
    const fixture::RunCompany company(company_text(c.settings), "ie-header");
    // New number, customer in the fourth field, F9, the refusal, F1 twice.
    const std::string keys =
        std::string("<F6>\n<ENTER>\n<ENTER>\n<ENTER>\n") + c.customer + "<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n";
    const fixture::ProgramRun run = invoice_entry(company, "I", keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, c.expected)) << run.capture;
  }
  // The warning over the limit stands over the filled header: the
  // customer's address and its credit figures.
  const fixture::RunCompany company(company_text(), "ie-header-ok");
  const fixture::ProgramRun run =
      invoice_entry(company, "I", "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nSTOP<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Stopped Customer")) << run.capture;
  EXPECT_TRUE(shows(run, "-1.00")) << run.capture;
}

// A statistical or invoice customer whose row cannot be read is told as a
// failure, not as a customer not on file.
TEST(InvoiceEntryProgram, AnUnreadableRelatedAccountIsNoMissingOne) {
  for (const char* field : {"customer_stat", "customer_inv"}) {
    SCOPED_TRACE(field);
    std::string text = company_text();
    const std::string own = std::string("  ") + field + " \"C1\"\n";
    text.replace(text.find(own), own.size(), std::string("  ") + field + " \"STOP\"\n");
    const fixture::RunCompany company(text, "ie-header-unreadable");
    ASSERT_EQ(fixture::damage_rows(company.file("sl/slcust.m"), "WHERE k1 = CAST('STOP    ' AS BLOB)"), 1);
    const fixture::ProgramRun run =
        invoice_entry(company, "I", "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n");
    EXPECT_TRUE(shows(run, "Unexpected status -9")) << run.capture;
    EXPECT_FALSE(shows(run, "is not on file")) << run.capture;
  }
}

TEST(InvoiceEntryProgram, F4CreditsAnInvoiceAndLinksItToTheCreditNote) {
  const fixture::RunCompany company(company_text(), "ie-acn", {"DA0611"});
  // A new credit note, F4, the invoice 000017, F9 through the header
  // details, F1 out of the lines, F1 (suspend) at completion.
  const fixture::ProgramRun run =
      invoice_entry(company, "C", "<F6>\n<F4>\n000017<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec invoice{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000017", &invoice, &extension));
  EXPECT_EQ(std::string(extension.acn_created, 10), "CN000021  ");
  // The credit note is a held copy of the invoice naming it.
  ophead_rec note{};
  ophead_xstruct note_extension{};
  ASSERT_TRUE(read_header("CN000021", &note, &note_extension)) << run.capture;
  EXPECT_EQ(std::string(note.address[0]), "First Customer");
  EXPECT_EQ(note.hold_indicator[0], 'H');
  EXPECT_EQ(note.status[0], '7');
  EXPECT_EQ(std::string(note_extension.acn_from_order, 10), "000017    ");
  EXPECT_EQ(note_extension.match_items[0], 'n');
  EXPECT_EQ(std::string(note.invoice_date), "");
}

// An automatic credit note is not offered for consolidation even where
// "OPCONINV" offers it on other documents: the fifth detail field, where
// the consolidation flag would stand, is the price list.
TEST(InvoiceEntryProgram, AnAutomaticCreditNoteIsNotOfferedForConsolidation) {
  const fixture::RunCompany company(company_text("system OPCONINV \"YES\"\n"), "ie-acn-consol", {"DA0611"});
  // A new credit note, F4, the invoice 000017, F9 through the address
  // block, "O" typed in the fifth detail field and F9 (refused as a price
  // list), the field cleared and F9, F1 out of the lines, F1 (suspend).
  const fixture::ProgramRun run = invoice_entry(
      company, "C",
      "<F6>\n<F4>\n000017<F9>\n<F9>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nO<F9>\n<ENTER>\n<CLEAR><F9>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_TRUE(shows(run, "The price list is not on file")) << run.capture;
  ophead_rec note{};
  ophead_xstruct note_extension{};
  ASSERT_TRUE(read_header("CN000021", &note, &note_extension)) << run.capture;
  EXPECT_NE(note.consol_flag[0], 'O');
}

// A credit note left with F1 before it was stored no longer holds the
// invoice: the invoice can be credited again.
TEST(InvoiceEntryProgram, F1AfterF4GivesTheInvoiceBack) {
  const fixture::RunCompany company(company_text(), "ie-acn-left", {"DA0611"});
  // A new credit note, F4, the invoice 000017, F1 out of the address block
  // back to the header form, F1 leaves the credit note, F1 ends the run.
  const fixture::ProgramRun run = invoice_entry(company, "C", "<F6>\n<F4>\n000017<F9>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec invoice{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000017", &invoice, &extension));
  EXPECT_EQ(std::string(extension.acn_created), "") << run.capture;
  ophead_rec note{};
  ophead_xstruct note_extension{};
  EXPECT_FALSE(read_header("CN000021", &note, &note_extension)) << run.capture;
}

TEST(InvoiceEntryProgram, ANewInvoiceIsStoredConfirmedOrSuspended) {
  struct Case {
    const char* completion_key;
    char hold;
  };
  for (const Case& c : {Case{"<F9>", '\0'}, Case{"<F1>", 'H'}}) {
    SCOPED_TRACE(c.completion_key);
    const fixture::RunCompany company(company_text(), "ie-store");
    // F6, the customer, F9 on the header, the address block and the
    // details, F1 out of the lines, then the completion key.
    const std::string keys = std::string("<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n<F1>\n") +
                             c.completion_key + "\n<F1>\n";
    const fixture::ProgramRun run = invoice_entry(company, "I", keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    ophead_rec header{};
    ophead_xstruct extension{};
    ASSERT_TRUE(read_header("000021", &header, &extension)) << run.capture;
    EXPECT_EQ(header.status[0], '7');
    EXPECT_EQ(header.hold_indicator[0], c.hold);
    EXPECT_EQ(std::string(header.address[0]), "First Customer");
  }
}

TEST(InvoiceEntryProgram, F5DeletesADocumentAndItsValueFromTheOrderBalance) {
  struct Case {
    const char* settings;
    bool marked;
  };
  for (const Case& c : {Case{"system OPINDEMAND \"NOUPDATE\"\n", false},
                        Case{"system OPINDEMAND \"NOUPDATE\"\nsystem OPMARKDEL \"YES\"\n", true}}) {
    SCOPED_TRACE(c.settings);
    // 000011 has a value-only line of 100, counted in C1's order balance.
    const fixture::RunCompany company(company_text(c.settings, R"(row
  order_no "000011"
  lineno "   1"
  16 "P"
  22 "CHARGE"
  66 "*value"
  250 100.0
)"),
                                      "ie-delete");
    const fixture::ProgramRun run = invoice_entry(company, "I", "000011<F9>\n<F5>\n<F9>\n<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    ophead_rec header{};
    ophead_xstruct extension{};
    EXPECT_EQ(read_header("000011", &header, &extension), c.marked) << run.capture;
    if (c.marked) {
      EXPECT_EQ(header.status[0], '9');
    }
    char key[121] = "000011       1";
    opdet_rec line{};
    EXPECT_EQ(FileRead(opdet_file, 3, "D", 1, key, 0, &line, 0) != 0, c.marked);
    const std::string log = fixture::read_file(company.file("system.log"));
    EXPECT_NE(log.find("Document deleted"), std::string::npos) << log;
    EXPECT_NE(log.find("000011"), std::string::npos) << log;
    slcust_rec customer{};
    ASSERT_EQ(FileGetRow(slcust_file_no, 1, "C1      ", &customer, nullptr, 0, 0), 1);
    EXPECT_DOUBLE_EQ(customer.order_balance, 0);
  }
}

TEST(InvoiceEntryProgram, DeletingAnInvoiceTakesItsStockBack) {
  // 000011 sold 2 of P1 from warehouse 01, which now holds 10.
  const fixture::RunCompany company(company_text(std::string("system OPINDEMAND \"NOUPDATE\"\n") + stock_rows,
                                                 R"(row
  order_no "000011"
  lineno "   1"
  16 "P"
  18 "01"
  22 "P1"
  66 "EACH"
  218 2.0
  250 20.0
  266 5.0
)"),
                                    "ie-delete-stock");
  const fixture::ProgramRun run = invoice_entry(company, "I", "000011<F9>\n<F5>\n<F9>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  char key[121] = "01P1                  ";
  stock_rec stock{};
  ASSERT_TRUE(FileRead(stock_file, 3, "D", 1, key, 0, &stock, 0));
  EXPECT_DOUBLE_EQ(stock.qty_in_stock, 12);
  ophead_rec header{};
  ophead_xstruct extension{};
  EXPECT_FALSE(read_header("000011", &header, &extension));
}

// F11 at the completion menu of an invoice prints its ship note in the
// series of its ship department; the menu then offers the reprint.
TEST(InvoiceEntryProgram, F11PrintsTheShipNoteAndThenOffersItsReprint) {
  const fixture::RunCompany company(company_text("system LASTSHNO01 \"0000000000\"\n"
                                                 "system LASTSHFM01 \"0000000000\"\n"
                                                 "table stshist.m\ntable ophtxt\ntable opaud.m\n"),
                                    "ie-ship-note");
  const fixture::ProgramRun run = invoice_entry(company, "I", "000014<F9>\n<F11>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "F11 Print ship note")) << run.capture;
  EXPECT_TRUE(shows(run, "F11 Reprint ship note")) << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000014", &header, &extension));
  EXPECT_STREQ(header.ship_flag, "P");
  EXPECT_STREQ(header.shipno, "0000000001");
  EXPECT_STREQ(header.status, "8");
}

// The shipping fields of a new invoice follow its detail fields: a ship
// note other than Y or N is refused at the field, the accepted ones go
// into the header.
TEST(InvoiceEntryProgram, ShippingFieldsOfANewInvoiceAreCheckedAndStored) {
  const fixture::RunCompany company(company_text(), "ie-shipping");
  std::string keys = "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n";
  // Seventeen detail fields to the ship note, then an invalid one.
  for (int field = 1; field < 18; ++field) keys += "<ENTER>\n";
  keys += "X\n<F9>\n<ENTER>\n";
  // At the ship note again: Y, past the three shippers to the ship text.
  keys += "Y\n<ENTER>\n<ENTER>\n<ENTER>\nFragile goods<F9>\n<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = invoice_entry(company, "I", keys);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "The ship note must be Y or N")) << run.capture;
  EXPECT_TRUE(shows(run, "Ship note")) << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension)) << run.capture;
  EXPECT_STREQ(header.ship_flag, "Y");
  EXPECT_STREQ(header.text_793, "Fragile goods");
}

namespace {

// 000011's first line sold 2 of P1 from warehouse 01.
const char* const first_stock_line = R"(row
  order_no "000011"
  lineno "   1"
  16 "P"
  18 "01"
  22 "P1"
  66 "EACH"
  218 2.0
  250 20.0
  266 5.0
)";

bool line_exists(const char* key) {
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key);
  opdet_rec line{};
  return FileRead(opdet_file, 3, "D", 1, read_key, 0, &line, 0) != 0;
}

}  // namespace

// A line whose stock cannot be moved back refuses the whole deletion: the
// header stays at "7" with both lines, and the stock the first line sold is
// not received back, also where stock is updated record by record (DA0651).
TEST(InvoiceEntryProgram, AStockErrorWhileDeletingLeavesTheDocumentWhole) {
  for (const std::vector<std::string>& features : {std::vector<std::string>{}, std::vector<std::string>{"DA0651"}}) {
    SCOPED_TRACE(features.empty() ? "plain" : "DA0651");
    const fixture::RunCompany company(
        company_text(std::string("system OPINDEMAND \"NOUPDATE\"\n") + stock_rows,
                     std::string(first_stock_line) + "row\n  order_no \"000011\"\n  lineno \"   2\"\n  16 \"P\"\n"
                                                     "  18 \"01\"\n  22 \"GONE\"\n  66 \"EACH\"\n  218 1.0\n"),
        "ie-delete-error", features);
    const fixture::ProgramRun run = invoice_entry(company, "I", "000011<F9>\n<F5>\n<F9>\n<ENTER>\n<ENTER>\n");
    EXPECT_TRUE(shows(run, "Stock record error")) << run.capture;
    ophead_rec header{};
    ophead_xstruct extension{};
    ASSERT_TRUE(read_header("000011", &header, &extension)) << run.capture;
    EXPECT_EQ(header.status[0], '7');
    EXPECT_TRUE(line_exists("000011       1"));
    EXPECT_TRUE(line_exists("000011       2"));
    char key[121] = "01P1                  ";
    stock_rec stock{};
    ASSERT_TRUE(FileRead(stock_file, 3, "D", 1, key, 0, &stock, 0));
    EXPECT_DOUBLE_EQ(stock.qty_in_stock, 10);
  }
}

// With DA0476 an invoice line's fixed-asset template links and the
// templates they name go with the line.
TEST(InvoiceEntryProgram, DeletingAnInvoiceLineDropsItsAssetTemplates) {
  const fixture::RunCompany company(
      company_text(std::string("system OPINDEMAND \"NOUPDATE\"\nsystem FAFILESDD \"fa/\"\n") + stock_rows +
                       "table opdetfa.m\ntable opdettp.m\nrow\n  line_key \"000011       1\"\n"
                       "  template_no \"T00001  \"\ntable fatemp.m\nrow\n  template_no \"T00001  \"\n"
                       "table fatempa.m\n",
                   first_stock_line),
      "ie-delete-templates", {"DA0476"});
  const fixture::ProgramRun run = invoice_entry(company, "I", "000011<F9>\n<F5>\n<F9>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_FALSE(line_exists("000011       1"));
  char key[121] = "000011       1T00001  ";
  opdettp_rec link{};
  EXPECT_FALSE(FileRead(opdettp_file, 3, "D", 1, key, 0, &link, 0)) << run.capture;
  char template_key[121] = "T00001    ";
  fatemp_rec asset_template{};
  EXPECT_FALSE(FileRead(fatemp_file, 3, "D", 1, template_key, 0, &asset_template, 0)) << run.capture;
}

// A template that cannot be dropped with its line (the template table
// damaged) refuses the whole deletion: the invoice, its line and the link stay.
TEST(InvoiceEntryProgram, AnAssetTemplateThatCannotBeDroppedKeepsTheInvoice) {
  const fixture::RunCompany company(
      company_text(std::string("system OPINDEMAND \"NOUPDATE\"\nsystem FAFILESDD \"fa/\"\n") + stock_rows +
                       "table opdetfa.m\ntable opdettp.m\nrow\n  line_key \"000011       1\"\n"
                       "  template_no \"T00001  \"\ntable fatemp.m\ntable fatempa.m\n",
                   first_stock_line),
      "ie-delete-templates-fail", {"DA0476"});
  ASSERT_TRUE(fixture::damage_table(company.file("fa/fatemp.m")));
  const fixture::ProgramRun run = invoice_entry(company, "I", "000011<F9>\n<F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_TRUE(shows(run, "Nothing of this change to 000011 was stored")) << run.capture;
  EXPECT_TRUE(line_exists("000011       1")) << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  EXPECT_TRUE(read_header("000011", &header, &extension)) << run.capture;
  char key[121] = "000011       1T00001  ";
  opdettp_rec link{};
  EXPECT_TRUE(FileRead(opdettp_file, 3, "D", 1, key, 0, &link, 0)) << run.capture;
}

// With "OPSHIPTOT" "YES" a new invoice's packages and weight are worked out
// from its lines (none here) and then typed over on the shipping tail.
TEST(InvoiceEntryProgram, ShippingTailOfANewInvoiceIsStoredWithItsHeader) {
  const fixture::RunCompany company(company_text("system OPSHIPTOT \"YES\"\n"), "ie-ship-tail");
  const fixture::ProgramRun run = invoice_entry(
      company, "I", "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n<F1>\n3\n12.5<F9>\n<F9>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension)) << run.capture;
  EXPECT_EQ(int{header.shipping_figure}, 3);
  EXPECT_DOUBLE_EQ(header.shipping_amount, 12.5);
}

// Without instant invoicing the completion menu offers no print: F10 there
// is refused and the document waits at "7" for the invoice run.
TEST(InvoiceEntryProgram, CompletionOffersNoPrintWithoutInstantInvoicing) {
  const fixture::RunCompany company(company_text("system OPINSTINV \"NO\"\nsystem OPIBATCH \"SI1234\"\n"),
                                    "ie-no-print");
  const fixture::ProgramRun run =
      invoice_entry(company, "I", "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n<F1>\n<F10>\n<F9>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_FALSE(shows(run, "F10")) << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension)) << run.capture;
  EXPECT_EQ(header.status[0], '7');
  EXPECT_EQ(header.hold_indicator[0], '\0');
}

// On an amended invoice F9 at the question works the packages and weight
// out again from the despatched lines: 2 of P1 at 1.5 each in one package.
TEST(InvoiceEntryProgram, ShippingTailIsWorkedOutFromTheDespatchedLines) {
  const fixture::RunCompany company(
      company_text(std::string("system OPSHIPTOT \"YES\"\nsystem OPINDEMAND \"NOUPDATE\"\n") + stock_rows,
                   std::string(first_stock_line) + "  274 1.5\n  523 1.0\n"),
      "ie-ship-tail-lines");
  // The stored invoice lacks a price date, its flags and its ship note:
  // they are typed in the address block and at fields 9, 10 and 18.
  std::string keys = "000011<F9>\n<F9>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n01/03/25<F9>\n";
  for (int field = 1; field < 9; ++field) keys += "<ENTER>\n";
  keys += "N\nY\n";
  for (int field = 11; field < 18; ++field) keys += "<ENTER>\n";
  keys += "N<F9>\n<F1>\n<F9>\n<F9>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = invoice_entry(company, "I", keys);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000011", &header, &extension)) << run.capture;
  EXPECT_EQ(int{header.shipping_figure}, 1) << run.capture;
  EXPECT_DOUBLE_EQ(header.shipping_amount, 3.0);
  EXPECT_STREQ(header.ship_flag, "N");
}

// With DA0820 and "POSTCODWRN" "MANDATORY" the address block is not left
// without a postcode; the one typed is stored with the header.
TEST(InvoiceEntryProgram, APostcodeIsNeededWhereTheSettingSaysSo) {
  const fixture::RunCompany company(company_text("system POSTCODWRN \"MANDATORY\"\ntable ophdrpc.m\n"), "ie-postcode", {"DA0820"});
  const fixture::ProgramRun run = invoice_entry(
      company, "I",
      "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<ENTER>\nAB1 2CD<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension)) << run.capture;
  EXPECT_STREQ(extension.postcode, "AB1 2CD") << run.capture;
}
