// An inter-company journal written as an inter-company transaction: the
// header's route, the journal header and only the entered lines, the
// journal's mark, and nothing at all when a row cannot be written.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/run/features.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/intercompany/transaction_create.h"
#include "src/nominal/intercompany/transfer_rows.h"
#include "src/nominal/journals/journal_extension.h"
#include "src/tables/nominal/journal_layout.h"
#include "tools/child_exit.h"
#include "tools/kill_points.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The company the journals are transferred in. IESEQNUM 41 makes the first transaction 42. Some
// tests change this text by searching it: "ie_glj_header" is replaced by its 13 characters, and
// the two lines for iegljhd.m and iegljdt.m are erased together. Keep that name and the order of
// those two lines, or the search finds nothing and erase or replace throws.
const char* const transfer_company = R"(
system NLBASECURR "GBP"
system NLYEAR "2025"
system NLPERIOD "05"
system PR_INSTAL "NO"
system NLVATLINES "NO"
system IE_INSTAL "YES"
system IEFILESDD "ie/"
system IESEQNUM "0000041"
table iecmtab.m
row
 trans_type "GLJ"
 table_name "ie_glj_header"
table ieauhdr.m
table iegljhd.m
table iegljdt.m
table nljrnie.m
table nljrn.m
)";

// What varies between the test journals. The status says which company the journal stands in: 'S'
// the source A01, 'T' the target B01, 'C' the clearing company. from_transaction matters to a 'C'
// journal, whose lines are taken from that earlier transaction.
struct transfer_journal {
  char status;
  const char* clearing;
  const char* phantom;
  const char* from_transaction = "";
};

// Journal 000000001: two entered lines, a control line ("B") and a deleted
// line on page 0, one entered line on page "/001".
void transfer_journal_write(const transfer_journal& j) {
  ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
  // Both pages carry the same header and the same extension values; only their keys and lines
  // differ.
  for (int page_number = 0; page_number < 2; ++page_number) {
    nljrn_rec page{};
    nljrn_ext_rec ext{};
    std::snprintf(page.key, sizeof page.key, page_number ? "000000001 /001" : "000000001     ");
    std::snprintf(page.description, sizeof page.description, "Recharge");
    std::snprintf(page.date, sizeof page.date, "15/05/25");
    std::memcpy(page.header_50 + 4, "05", 2);
    struct line {
      const char* code;
      double amount;
      const char* indicator;
    };
    // The entered lines balance over the two pages: 100 - 105 + 5 = 0. The control line of 105 is
    // outside that sum, so a transaction that took it along would no longer balance.
    const std::vector<line> lines = page_number ? std::vector<line>{{"6000", 5, ""}}
                                                : std::vector<line>{{"4000", 100, ""},
                                                                    {"5000", -105, ""},
                                                                    {"1100", 105, "B"},
                                                                    {"DELETE", 0, ""}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Lines are stored from slot 1; slot 0 stays empty.
      const int slot = static_cast<int>(i) + 1;
      std::snprintf(page.line_account[slot], sizeof page.line_account[slot], "%s", lines[i].code);
      std::snprintf(page.line_description[slot], sizeof page.line_description[slot], "Line %d", slot);
      // With a rate of 1 the base amount and the currency amount are the same figure.
      page.line_base_amount[slot] = page.line_amount[slot] = lines[i].amount;
      page.line_rate[slot] = 1;
      std::snprintf(ext.ie_indicator[slot], sizeof ext.ie_indicator[slot], "%s", lines[i].indicator);
    }
    // Only the first line of each page gets a currency: 4000 on page 0 and 6000 on page "/001".
    // The others stay blank from the zeroed page, which is how the tests see the base currency
    // filled in.
    std::snprintf(page.line_currency[1], sizeof page.line_currency[1], "EUR");
    char count[8];
    // The count takes in the control line and the deleted line, so page 0 says 4. It is stored as
    // four characters without a terminator.
    std::snprintf(count, sizeof count, "%4zu", lines.size());
    std::memcpy(page.header_71 + 17, count, 4);
    ext.ie_status[0] = j.status;
    std::snprintf(ext.orig_source_co, sizeof ext.orig_source_co, "A01");
    std::snprintf(ext.orig_target_co, sizeof ext.orig_target_co, "B01");
    std::snprintf(ext.iec_co, sizeof ext.iec_co, "%s", j.clearing);
    // The phantom company travels in the approver field. From "P01XYZ" the route is expected to
    // take just "P01".
    std::snprintf(ext.approver, sizeof ext.approver, "%s", j.phantom);
    std::snprintf(ext.short_name, sizeof ext.short_name, "ABC");
    std::snprintf(ext.from_trans_seqno, sizeof ext.from_trans_seqno, "%s", j.from_transaction);
    // The page and its extension are written in one call; the extension carries the status and
    // companies that decide the route.
    ASSERT_GE(nljrn_AWritex(FileHandle(nljrn_file, 2), &page, &ext), 0);
  }
}

// Reads back the extension of the journal's first page, where the creation leaves the transaction
// number. ASSERT cannot be used in a function that returns a value, so a failed read is reported
// by EXPECT and a zeroed extension is returned.
nljrn_ext_rec transfer_journal_mark() {
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  char key[121] = "000000001     ";
  EXPECT_GE(nljrn_AReadxD(FileHandle(nljrn_file, 2), key, 0, &page, &ext), 0);
  return ext;
}

// The transaction headers as stored (the row without its extension columns).
std::vector<ieauhdr_rec> transfer_headers(const fixture::RunCompany& company) {
  std::vector<ieauhdr_rec> rows;
  const int handle = dbi_open(company.file("ie/ieauhdr.m").c_str(), 0, 0, 0);
  EXPECT_GE(handle, 0);
  // The read stops short of expense_map, so the fields from there on keep the zeros of row{} and
  // mean nothing to a test.
  constexpr int stored = offsetof(ieauhdr_rec, expense_map);
  ieauhdr_rec row{};
  // Reads in key 1 order until the answer is below zero, which is the end of the table or a failed
  // read.
  for (int st = dbi_read(handle, readmode::first, nullptr, 1, 0, &row, stored); st >= 0;
       st = dbi_read(handle, readmode::next, nullptr, 1, 0, &row, stored))
    rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

// The text of a field of fixed width without its trailing blanks, so that a 32-character trans_key
// can be compared with "000000001".
std::string transfer_field(const char* field, std::size_t width) { return trimmed_right(field_text(field, width)); }

// Runs one journal per case in a fresh company, so the counter starts from 41 each time and every
// transaction is 0000000042.
TEST(TransactionCreate, TheRouteDecidesWhereTheTransactionEnds) {
  struct Case {
    transfer_journal journal;
    const char *curr_source, *final_dest, *iec_ref, *route_kind;
  };
  // The first leg goes to the clearing company when there is one: from A01 with clearing C01 the
  // destination is C01, and B01 is kept as the reference (kind C). A target journal refers back to
  // A01 instead. It ends at C01 with a clearing company (R), at the phantom company if one is
  // given (P), and otherwise has no destination (T).
  const Case cases[] = {
      {{'S', "", ""}, "A01", "B01", "", "T"},
      {{'S', "C01", ""}, "A01", "C01", "B01", "C"},
      {{'T', "", ""}, "B01", "", "A01", "T"},
      {{'T', "", "P01XYZ"}, "B01", "P01", "A01", "P"},
      {{'T', "C01", ""}, "B01", "C01", "A01", "R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.journal.status) + " clearing '" + c.journal.clearing + "' phantom '" +
                 c.journal.phantom + "'");
    fixture::RunCompany company(transfer_company, "ie_transaction_route");
    transfer_journal_write(c.journal);
    // The creation answers 1 when the transaction is written and 0 when it is refused.
    ASSERT_EQ(ie_transaction_create("000000001", -1), 1) << fixture::system_log_text();

    const std::vector<ieauhdr_rec> headers = transfer_headers(company);
    ASSERT_EQ(headers.size(), 1u);
    const ieauhdr_rec& h = headers[0];
    EXPECT_STREQ(h.trans_seqno, "0000000042");  // seven digits from the counter, zeros before
    EXPECT_STREQ(h.trans_type, "GLJ");
    EXPECT_EQ(transfer_field(h.trans_key, 32), "000000001");
    EXPECT_EQ(h.trans_status, 'M');
    EXPECT_EQ(h.route_status, 'S');
    EXPECT_STREQ(h.curr_source_co, c.curr_source);
    EXPECT_STREQ(h.final_dest_co, c.final_dest);
    EXPECT_STREQ(h.iec_ref_co, c.iec_ref);
    // A source journal starts the chain, so its own number is also the original one. A target
    // journal takes over the original number it already has, which is blank here.
    EXPECT_STREQ(h.orig_trans_seqno, c.journal.status == 'S' ? "0000000042" : "");

    const std::vector<iegljhd_rec> journal_headers = fixture::rows_of<iegljhd_rec>(company.file("ie/iegljhd.m"));
    ASSERT_EQ(journal_headers.size(), 1u);
    EXPECT_STREQ(journal_headers[0].route_kind, c.route_kind);
    EXPECT_STREQ(journal_headers[0].target_short_name, "ABC");  // no own target short name
    EXPECT_STREQ(journal_headers[0].period, "05");
    EXPECT_STREQ(journal_headers[0].year, "2025");

    const nljrn_ext_rec mark = transfer_journal_mark();
    EXPECT_STREQ(mark.to_trans_seqno, "0000000042");
    EXPECT_STREQ(mark.orig_trans_seqno, c.journal.status == 'S' ? "0000000042" : "");
  }
}

// The same journal is transferred twice. The second run is not refused: it takes the next number,
// 43, counts its lines from 1 again and replaces the journal's mark.
TEST(TransactionCreate, OnlyEnteredLinesTravelAndEachTransactionCountsFromOne) {
  fixture::RunCompany company(transfer_company, "ie_transaction_lines");
  transfer_journal_write({'S', "", ""});
  ASSERT_EQ(ie_transaction_create("000000001", -1), 1) << fixture::system_log_text();
  ASSERT_EQ(ie_transaction_create("000000001", -1), 1) << fixture::system_log_text();

  std::vector<std::string> lines;
  for (const iegljdt_rec& row : fixture::rows_of<iegljdt_rec>(company.file("ie/iegljdt.m")))
    lines.push_back(std::string(row.line_key) + " " + transfer_field(row.nominal_code, 16) + " " +
                    std::to_string(static_cast<int>(row.amount)) + " " + row.currency);
  // The control line and the deleted line stay behind; a blank currency
  // is the base currency.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "00000000420000000001 4000 100 EUR", "00000000420000000002 5000 -105 GBP",
                       "00000000420000000003 6000 5 EUR", "00000000430000000001 4000 100 EUR",
                       "00000000430000000002 5000 -105 GBP", "00000000430000000003 6000 5 EUR"}));
  EXPECT_STREQ(transfer_journal_mark().to_trans_seqno, "0000000043");
}

// Transaction 7 has two lines, and transaction 8 follows it directly in key order. The copy must
// stop where the first ten digits of the key change, or account 9999 would come along.
TEST(TransactionCreate, AClearingJournalCopiesTheTransactionItCameFrom) {
  std::string text = transfer_company;
  // The empty tables are taken out of the company text so that they can be declared again below
  // with rows.
  text.erase(text.find("table iegljhd.m\ntable iegljdt.m\n"), std::strlen("table iegljhd.m\ntable iegljdt.m\n"));
  fixture::RunCompany company(text + R"(
table iegljhd.m
row
 trans_seqno "0000000007"
 journal "000000077"
table iegljdt.m
row
 line_key "00000000070000000001"
 journal "000000077"
 nominal_code "4000"
 amount 12.5
row
 line_key "00000000070000000002"
 journal "000000077"
 nominal_code "5000"
 amount -12.5
row
 line_key "00000000080000000001"
 journal "000000088"
 nominal_code "9999"
)",
                              "ie_transaction_clearing");
  transfer_journal_write({'C', "C01", "", "0000000007"});
  ASSERT_EQ(ie_transaction_create("000000001", -1), 1) << fixture::system_log_text();

  const std::vector<iegljhd_rec> heads = fixture::rows_of<iegljhd_rec>(company.file("ie/iegljhd.m"));
  // The header copied from is still there as the first row; the new one, 42, sorts after it.
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_STREQ(heads[1].trans_seqno, "0000000042");
  EXPECT_EQ(transfer_field(heads[1].journal, 32), "000000001");
  EXPECT_STREQ(heads[1].route_kind, "T");
  std::vector<std::string> copied;
  // The rows of transactions 7 and 8 stay in the table, so only those of 42 are looked at.
  for (const iegljdt_rec& row : fixture::rows_of<iegljdt_rec>(company.file("ie/iegljdt.m")))
    if (std::strncmp(row.line_key, "0000000042", 10) == 0)
      copied.push_back(std::string(row.line_key + 10) + " " + transfer_field(row.journal, 10) + " " +
                       transfer_field(row.nominal_code, 16));
  // The accounts come from transaction 7 and not from the journal's own pages, so 6000 is missing,
  // but the journal number is the new journal's.
  EXPECT_EQ(copied, (std::vector<std::string>{"0000000001 000000001 4000", "0000000002 000000001 5000"}));
  const std::vector<ieauhdr_rec> headers = transfer_headers(company);
  ASSERT_EQ(headers.size(), 1u);
  // The second leg runs from the clearing company to the original target.
  EXPECT_STREQ(headers[0].curr_source_co, "C01");
  EXPECT_STREQ(headers[0].final_dest_co, "B01");
}

TEST(TransactionCreate, AFailureWritesNothingAndLeavesTheJournalUnmarked) {
  // No transaction type for the header table; then a clearing journal whose
  // first transaction is not on file.
  for (const bool type_missing : {true, false}) {
    std::string text = transfer_company;
    // The row in iecmtab.m now names another table, so no type is found for ie_glj_header.
    if (type_missing) text.replace(text.find("ie_glj_header"), 13, "other_table");
    fixture::RunCompany company(text, type_missing ? "ie_transaction_no_type" : "ie_transaction_no_source");
    // Transaction 0000000007 is given in both cases but is needed only by the clearing journal;
    // iegljhd.m is empty, so it cannot be found.
    transfer_journal_write({type_missing ? 'S' : 'C', "C01", "", "0000000007"});
    EXPECT_EQ(ie_transaction_create("000000001", -1), 0);
    EXPECT_NE(fixture::system_log_text().find(type_missing ? "No transaction type is set up for table ie_glj_header"
                                                           : "journal header 0000000007 is not on file"),
              std::string::npos)
        << fixture::system_log_text();
    EXPECT_TRUE(transfer_headers(company).empty());
    EXPECT_TRUE(fixture::rows_of<iegljhd_rec>(company.file("ie/iegljhd.m")).empty());
    // An unmarked journal can be transferred again once the cause is removed.
    EXPECT_STREQ(transfer_journal_mark().to_trans_seqno, "");
  }
}

// At a terminal the refusal waits for the end of the transaction that
// takes in the creation: no key is waited for while its rows are held.
TEST(TransactionCreate, ARefusalAtATerminalIsToldAfterTheTransaction) {
  std::string text = transfer_company;
  text.replace(text.find("ie_glj_header"), 13, "other_table");
  // The keystrokes are there to answer the message when it is shown after the transaction.
  fixture::RunCompany company(text, "ie_transaction_told", {}, "<ENTER>\n<ENTER>\n");
  transfer_journal_write({'S', "C01", "", ""});
  // With an operator present a message would wait for a key, which is what must not happen before
  // the transaction ends.
  set_run_attended(true);
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(ie_transaction_create("000000001", -1), 0);
  // Captured before dbi_abortx, to tell a message shown during the transaction from one shown
  // after it.
  const std::string inside = company.capture();
  dbi_abortx();
  set_run_attended(false);
  EXPECT_EQ(inside.find("No transaction type is set up"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("No transaction type is set up"), std::string::npos) << company.capture();
  EXPECT_TRUE(transfer_headers(company).empty());
}

// A journal another user holds is waited for; inside a caller's transaction
// the terminal is not asked to wait, the run waits as one without operator.
TEST(TransactionCreate, AHeldJournalInsideATransactionIsWaitedForWithoutAPopUp) {
  fixture::RunCompany company(transfer_company, "ie_transaction_held", {}, "<ENTER>\n<ENTER>\n");
  transfer_journal_write({'S', "", ""});
  // The test's own open files are closed before the other process takes hold of the row.
  FileCloseAll();
  set_run_attended(true);
  // The row is held for a limited time only, so the creation gets it in the end and answers 1,
  // unlike a hold that outlasts the wait.
  fixture::while_row_held_for(company.file("nl/nljrn.m"), "000000001     ", 300, [&] {
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(ie_transaction_create("000000001", -1), 1) << fixture::system_log_text();
    EXPECT_EQ(company.capture().find("in use by another user"), std::string::npos) << company.capture();
    // The creation is part of the caller's transaction, so its rows and the mark checked below
    // last only if this commit goes through.
    EXPECT_GE(dbi_commitx(), 0);
  });
  set_run_attended(false);
  EXPECT_STREQ(transfer_journal_mark().to_trans_seqno, "0000000042");
}

#ifdef KILL_SHIM_LIBRARY
// Runs the creation in a program of its own (this test program, made to run
// only the child below) in the current company.
void transfer_kill_run_child(const std::string& environment) {
  // On Linux /proc/self/exe is a link to the running program, so the child is this same test
  // binary wherever it was started from.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  // The environment text stands before the program, so the shell sets those variables for the
  // child alone. The child test is disabled by name and needs the extra flag to run at all.
  const std::string command = environment + " CYCLOR_IE_TRANSFER_CHILD=1 '" + program +
                              "' --gtest_also_run_disabled_tests"
                              " --gtest_filter=TransactionCreate.DISABLED_ChildCreatesTheTransaction >/dev/null 2>&1";
  // The status is ignored because a killed child ends in failure as intended; the tables it leaves
  // are what counts.
  [[maybe_unused]] const int status = std::system(command.c_str());
}

// The whole transaction with the journal's mark, or nothing of it.
void transfer_kill_expect_whole_or_nothing(const fixture::RunCompany& company, long step) {
  SCOPED_TRACE("killed at step " + std::to_string(step));
  // Closes what this program still has open, so that the checks read what the child left behind.
  FileCloseAll();
  dbi_close(-1, 0);
  // The number of headers decides which outcome is expected, and everything else must agree with
  // it: one journal header, three lines, the mark and the counter at 0000042, or none of them and
  // the counter still at 0000041.
  const std::size_t headers = transfer_headers(company).size();
  const bool created = headers != 0;
  EXPECT_EQ(headers, created ? 1u : 0u);
  EXPECT_EQ(fixture::rows_of<iegljhd_rec>(company.file("ie/iegljhd.m")).size(), created ? 1u : 0u);
  EXPECT_EQ(fixture::rows_of<iegljdt_rec>(company.file("ie/iegljdt.m")).size(), created ? 3u : 0u);
  EXPECT_STREQ(transfer_journal_mark().to_trans_seqno, created ? "0000000042" : "");
  EXPECT_EQ(trimmed_right(SysKeyValue("IESEQNUM", "00")), created ? "0000042" : "0000041");
}

// A first run that is not stopped counts the steps; then the creation is run once for each step
// and killed there. Whatever the step, the company must show the whole transaction or nothing.
TEST(TransactionCreate, AKilledCreationLeavesNoHalfTransaction) {
  long steps = 0;
  {
    fixture::RunCompany company(transfer_company, "ie_transaction_kill_count");
    transfer_journal_write({'S', "", ""});
    FileCloseAll();
    const std::string count_file = company.file("steps.count");
    transfer_kill_run_child(fixture::count_steps_into(count_file));
    steps = fixture::steps_counted(count_file);
    // One more than the count, so that a failure message cannot be taken for one of the killed
    // runs.
    transfer_kill_expect_whole_or_nothing(company, steps + 1);
    // A child that never created anything would satisfy "nothing" at each step, so the full run
    // has to be seen to work first.
    ASSERT_EQ(transfer_headers(company).size(), 1u)
        << "the run that was not stopped creates the transaction";
  }
  // With no steps counted the loop below would not run and the test would pass without checking
  // anything.
  ASSERT_GT(steps, 0);
  for (long step = 1; step <= steps; ++step) {
    // A fresh company for each step, so that nothing left by one killed run reaches the next.
    fixture::RunCompany company(transfer_company, "ie_transaction_kill");
    transfer_journal_write({'S', "", ""});
    FileCloseAll();
    transfer_kill_run_child(fixture::kill_at_step(step));
    transfer_kill_expect_whole_or_nothing(company, step);
  }
}

// The program the test above runs and kills; it does nothing unless asked.
TEST(TransactionCreate, DISABLED_ChildCreatesTheTransaction) {
  // Run with the disabled tests but without this variable, it would work on whatever directory it
  // was started in.
  if (!std::getenv("CYCLOR_IE_TRANSFER_CHILD")) GTEST_SKIP() << "run by AKilledCreationLeavesNoHalfTransaction only";
  // The child inherits the parent's current directory, which is the company. It has no RunCompany
  // of its own, so the paths, features, application and date are set here before the creation is
  // called.
  const std::string here = std::filesystem::current_path().string();
  std::snprintf(Get_mdpath(), PATH_TEXT_SIZE, "%s", here.c_str());
  std::snprintf(Get_wdpath(), PATH_TEXT_SIZE, "%s", here.c_str());
  features_reload();
  setapp("nl", "system", 10);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  fixture::exit_child(ie_transaction_create("000000001", -1) == 1 ? 0 : 1);
}
#endif

}  // namespace
