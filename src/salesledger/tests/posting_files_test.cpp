// The posting files of a ledger batch: per-period files, the batch summary
// and control accounts by contra method.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "src/datafile/access/file_open.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/posting_lists.h"
#include "src/salesledger/posting_files/batch_summary.h"
#include "src/salesledger/posting_files/control_accounts.h"
#include "src/salesledger/posting_files/period_files.h"
#include "src/salesledger/posting_files/posting_file_cut.h"
#include "src/salesledger/posting_files/posting_line.h"
#include "tools/file_size_limit.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// Gives an empty string for a file that cannot be opened as well as for an empty one, so a
// comparison with "" does not prove that the file exists.
std::string file_text(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// The names handed to the posting callbacks, in call order. Both callbacks add to it and neither
// clears it, so a test clears it before a posting whose calls it wants to count.
std::vector<std::string> posted;
int post_recorded(const char* name, const char*) {
  posted.emplace_back(name);
  return 0;
}
// Refuses by the length of the shared list: the call that makes it one name long gets -1, later
// ones 0. With names left over from an earlier posting nothing would be refused.
int post_refusing_first(const char* name, const char*) {
  posted.emplace_back(name);
  return posted.size() == 1 ? -1 : 0;
}

TEST(PeriodFiles, LinesGoToTheFileOfTheirYearAndPeriod) {
  fixture::RunCompany company("", "period-files");
  nl_period_files files;
  nl_period_files_init(&files);
  // The two headers differ in the fourth argument, ' ' or 'N', so the first line of a finished
  // file shows which of them the open chose.
  const std::string current = nl_header_line("SI0001", "01/03/25", "summary", ' ', "1", true);
  const std::string next = nl_header_line("SI0001", "01/03/25", "summary", 'N', "1", true);
  struct Line { const char* year; const char* period; int kind; int index; };
  // The batch year is "25". "25" and "2025" both count as that year and give kind 0, while "26"
  // gives kind 1. The index is the period less one, so "03" and "3" both give 2 and share one
  // file.
  for (const Line& l : {Line{"25", "03", 0, 2}, Line{"2025", "04", 0, 3}, Line{"26", "03", 1, 2},
                        Line{"25", "3", 0, 2}}) {
    int index = -1, kind = -1;
    ASSERT_EQ(nl_period_file_open("25", l.year, l.period, current.c_str(), next.c_str(), &files, &index, &kind,
                                  "sln00042"), 0)
        << l.year << " " << l.period;
    EXPECT_EQ(kind, l.kind) << l.year;
    EXPECT_EQ(index, l.index) << l.period;
    // Written through the handle table, not through a returned stream. The first and last cases
    // land in the same file, which therefore holds its header once and then two lines.
    std::fputs("line\n", files.handles[kind][index]);
  }
  int index = -1, kind = -1;
  // An empty period, zero, a number too high and one that is not numeric are refused with -1. They
  // leave no file behind: the posting below still meets just the three opened above.
  for (const char* period : {"", "00", "19", "x1"})
    EXPECT_EQ(nl_period_file_open("25", "25", period, current.c_str(), next.c_str(), &files, &index, &kind,
                                  "sln00042"), -1)
        << period;

  posted.clear();
  // The two conventions are opposite: a callback reports success with 0, while the posting as a
  // whole reports it with -1. Files go out kind by kind, and by period within a kind, so N03
  // follows T04.
  EXPECT_EQ(nl_period_files_post(&files, "", post_recorded), -1);
  EXPECT_EQ(posted, (std::vector<std::string>{"sln00042.T03", "sln00042.T04", "sln00042.N03"}));
  EXPECT_EQ(file_text(company.file("sln00042.T03")), current + "line\nline\n");
  EXPECT_EQ(file_text(company.file("sln00042.N03")), next + "line\n");

  posted.clear();
  // The same set can be posted a second time, and the three names are handed over again. One
  // refusal turns the overall result into 0.
  EXPECT_EQ(nl_period_files_post(&files, "", post_refusing_first), 0);
  EXPECT_EQ(posted.size(), 3u) << "a refused file does not stop the others";
}

// What the nominal posting reads of a file on the consolidation master:
// the lines of the list registered under its name, which it then releases.
std::vector<std::vector<std::string>> read_at_posting;
// Finds the list by the file's name, copies its lines and then releases it. The same reader
// variable goes to both calls, because the release goes by owner and is given an empty name.
int post_reading_lists(const char* name, const char*) {
  int reader = 0, active = 0;
  LinkedList* list = ConLinkedList(posting_list::find, posting_list::by_name, &reader, nullptr, name, &active);
  std::vector<std::string> lines;
  char line[posting_line_size];
  // A first argument of 1 starts at the head of the list and 0 goes on from there. Without an
  // active list the loop is skipped, and an empty set of lines is still recorded below, so the
  // number of records equals the number of calls.
  for (int found = active ? ListFirstNext(1, line, list) : 0; found; found = ListFirstNext(0, line, list))
    lines.emplace_back(line);
  if (active) ConLinkedList(posting_list::release, posting_list::by_owner, &reader, list, "", &active);
  read_at_posting.push_back(lines);
  return 0;
}

// A lookup with a reader of its own that releases nothing. It serves to show that a name is gone
// after a posting or a discard.
bool list_registered(const char* name) {
  int reader = 0, active = 0;
  ConLinkedList(posting_list::find, posting_list::by_name, &reader, nullptr, name, &active);
  return active == 1;
}

TEST(PeriodFiles, OnTheMasterLinesGoToTheListOfTheirFile) {
  // This run has both the CONLINKEDL setting and the DA0651 feature. The lines then travel in the
  // registered list, and the file of the same name stays empty.
  fixture::RunCompany company("system CONLINKEDL \"YES\"\n", "period-files-lists", {"DA0651"});
  const std::string header = nl_header_line("SJ0001", "01/03/25", "journal", ' ', "1", false);
  nl_period_files files;
  nl_period_files_init(&files);
  int index = -1, kind = -1;
  ASSERT_EQ(nl_period_file_open("25", "25", "03", header.c_str(), header.c_str(), &files, &index, &kind, "sln00044"),
            0);
  // A line and its " EMU" line in one text are two lines of the file.
  nl_period_line_write(&files, kind, index, "detail\n EMU\n");
  nl_period_line_write(&files, kind, index, "second\n");
  ASSERT_FALSE(files.write_failed);
  read_at_posting.clear();
  EXPECT_EQ(nl_period_files_post(&files, "", post_reading_lists), -1);
  ASSERT_EQ(read_at_posting.size(), 1u);
  // Three pieces of text written, the header among them, come back as four lines: "detail\n EMU\n"
  // is split at its line ends, and each part keeps its own newline.
  EXPECT_EQ(read_at_posting[0], (std::vector<std::string>{header, "detail\n", " EMU\n", "second\n"}));
  EXPECT_EQ(file_text(company.file("sln00044.T03")), "") << "the file is there for the posting to open";
  EXPECT_FALSE(list_registered("sln00044.T03"));

  // A batch that is discarded gives its lists back as well.
  nl_period_files_init(&files);
  // Year "26" against batch year "25" gives the N file of period 05. The set was initialised again
  // first, since it still described the batch just posted.
  ASSERT_EQ(nl_period_file_open("25", "26", "05", header.c_str(), header.c_str(), &files, &index, &kind, "sln00045"),
            0);
  nl_period_line_write(&files, kind, index, "line\n");
  ASSERT_NE(files.listed[kind][index], nullptr);
  // The header counts as a record too: one header and one line make 2.
  EXPECT_EQ(files.listed[kind][index]->record_count, 2);
  nl_period_files_discard(&files);
  EXPECT_FALSE(list_registered("sln00045.N05"));
  EXPECT_FALSE(std::filesystem::exists(company.file("sln00045.N05")));
}

using fixture::FileSizeLimit;

// The limit is 32768 bytes. A written long_line takes 100 bytes with its newline, so 327 lines
// still fit and the 328th does not.
constexpr rlim_t full_disk_bytes = 32 * 1024;
const std::string long_line(99, 'x');

// Lines enough to outgrow the limit in full_disk_bytes.
void write_past_the_limit(std::FILE* file) {
  // The size is tested before the line is written, so the loop runs for 0, 100 and so on up to
  // 32700. That is 328 lines or 32800 bytes, just over the limit.
  for (rlim_t size = 0; size <= full_disk_bytes; size += long_line.size() + 1)
    std::fprintf(file, "%s\n", long_line.c_str());
}

TEST(PeriodFiles, AFileCutShortPostsNoneOfTheBatch) {
  // One file cut short, the other whole: neither is posted, the short one
  // is named, and the failure stays with the run's files.
  fixture::RunCompany company("", "period-files-full");
  setapp("sl", "journal_entry", 0);
  nl_period_files files;
  nl_period_files_init(&files);
  const std::string header = nl_header_line("SJ0001", "01/03/25", "journal", ' ', "1", false);
  int index = -1, kind = -1;
  ASSERT_EQ(nl_period_file_open("25", "25", "03", header.c_str(), header.c_str(), &files, &index, &kind, "sln00043"),
            0);
  std::fputs("line\n", files.handles[kind][index]);
  // This second open overwrites index and kind, so the oversized text below goes to period 04
  // while period 03 keeps its one short line.
  ASSERT_EQ(nl_period_file_open("25", "25", "04", header.c_str(), header.c_str(), &files, &index, &kind, "sln00043"),
            0);
  posted.clear();
  int result = 0;
  {
    const FileSizeLimit limit(full_disk_bytes);
    write_past_the_limit(files.handles[kind][index]);
    // The posting has to run while the limit still holds: lines waiting in the stream's buffer are
    // written out during it, and that is where a shortage can first show.
    result = nl_period_files_post(&files, "", post_recorded);
  }
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(posted.empty());
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("The nominal posting file sln00043.T04 could not be written whole"), std::string::npos) << log;
  EXPECT_EQ(log.find("sln00043.T03"), std::string::npos) << log;
  // The failure is remembered in the set. Closing again still reports false, and a new attempt to
  // post, now without the limit, hands over no file.
  EXPECT_FALSE(nl_period_files_close(&files));
  EXPECT_EQ(nl_period_files_post(&files, "", post_recorded), 0);
  EXPECT_TRUE(posted.empty());
}

TEST(PeriodFiles, AFileTheCloseCutsShortIsNotTakenForWritten) {
  // The lines wait in the stream's buffer: no write has failed before the
  // close, whose own writes are cut short.
  fixture::RunCompany company("", "posting-file-close");
  setapp("sl", "cash_entry", 0);
  struct Case { const char* name; int lines; bool written; };
  // 10 lines are 1000 bytes and fit. 400 lines are 40000 bytes: over the limit of 32768, yet
  // within the 65536-byte buffer, so the shortage appears when the buffer is emptied.
  for (const Case& c : {Case{"sln1.t", 10, true}, Case{"sln2.t", 400, false}}) {
    std::FILE* file = topen(c.name, "w", 0);
    ASSERT_NE(file, nullptr);
    // The stream uses this buffer until it is closed, so it must live at least that long. Both
    // cases can share it because the first file is closed before the second is opened. It has to
    // be set before the first write.
    static char buffer[64 * 1024];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    bool closed = false;
    {
      const FileSizeLimit limit(full_disk_bytes);
      for (int i = 0; i < c.lines; ++i) std::fprintf(file, "%s\n", long_line.c_str());
      // Shows that the stream itself has seen no error yet; a check of ferror before the close
      // would take the long file for good.
      ASSERT_FALSE(std::ferror(file)) << c.name;
      closed = nl_posting_file_close(file, c.name);
    }
    EXPECT_EQ(closed, c.written) << c.name;
    // The message must be in the log exactly when the close reported failure. The file name is
    // part of the text searched for, which keeps the two cases apart.
    EXPECT_EQ(fixture::run_log_text().find(std::string("file ") + c.name + " could not be written") !=
                  std::string::npos,
              !c.written)
        << c.name << ": " << fixture::run_log_text();
  }
}

TEST(PostingFileCut, AFileThatCannotBeRewrittenStandsAsItWas) {
  fixture::RunCompany company("", "posting-cut-full");
  const std::string path = company.file("slpost.t");
  std::ofstream(path) << "header\nposted\nunposted\n";
  // 400 lines of 99 characters come to at least 39600 bytes, so the rewrite cannot fit under the
  // limit.
  std::vector<std::string> unposted(400, long_line);
  {
    const FileSizeLimit limit(full_disk_bytes);
    EXPECT_FALSE(posting_file_cut(path, unposted));
  }
  EXPECT_EQ(file_text(path), "header\nposted\nunposted\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".kept"));
  // The same call succeeds once the limit is gone. The lines passed in become the whole file, each
  // ended by a newline; the old header and posted line are not carried over.
  ASSERT_TRUE(posting_file_cut(path, {"unposted"}));
  EXPECT_EQ(file_text(path), "unposted\n");
}

// B4711 is the one code on file, so a code changed to B4712 is certain to be missing.
const char* const masters = R"(
table nlmast.m
row
  code "B4711"
)";

TEST(PeriodFiles, MultiCompanyCodeTakesTheBatchCompany) {
  fixture::RunCompany company(masters, "multi-company");
  setapp("sl", "invoice_entry", 0);
  const int master = FileHandle(nlmast_file, 1);
  char code[17] = "A4711";
  // The last argument switches the company change on. With "NO" the result is -1 although A4711 is
  // not in the table; with "YES" the first character becomes 'B' in the caller's own buffer, and
  // that code is looked up.
  EXPECT_EQ(nl_code_in_company(master, "YES", code, 'B', "NO"), -1);
  EXPECT_STREQ(code, "A4711") << "single company: unchanged and not looked up";
  EXPECT_EQ(nl_code_in_company(master, "YES", code, 'B', "YES"), -1);
  EXPECT_STREQ(code, "B4711");
  char missing[17] = "A4712";
  EXPECT_EQ(multi_company_code_check(master, "YES", missing, 'B', "YES"), 0);
  // The log names the code as changed, B4712, and not the A4712 that was passed in.
  EXPECT_NE(fixture::run_log_text().find("B4712"), std::string::npos) << fixture::run_log_text();
}

// The currency amount is twice the base amount, so a mix-up of the two sums would show. Only the
// amount, customer, rate and date vary between calls.
sumcurr_values addition(double base, const std::string& customer = "C1", double rate = 1.5,
                        const std::string& date = "01/03/25") {
  sumcurr_values v;
  v.line_kind = "1";
  v.currency = "EUR";
  v.base_amount = base;
  v.currency_amount = base * 2;
  v.rate = rate;
  v.rate_operator = "*";
  v.year = "2025";
  v.period = "03";
  v.line_date = date;
  v.account = "1100";
  v.reference = "INV1";
  v.customer = customer;
  v.analysis[0] = "A1";
  return v;
}

// C2 is added first but read second, as entries come back in key order. The two C1 additions make
// one entry in spite of their different rates and dates: 10 - 4 = 6 in base and 20 - 8 = 12 in
// currency, read back as -6 and -12.
TEST(BatchSummary, AddsUnderOneKeyAndReadsBackNegatedInKeyOrder) {
  fixture::RunCompany company("", "summary");
  LinkedList list{};
  ASSERT_TRUE(sumcurr_init(&list));
  sumcurr_add(&list, addition(10.0, "C2"));
  sumcurr_add(&list, addition(10.0, "C1", 1.5, "01/03/25"));
  sumcurr_add(&list, addition(-4.0, "C1", 2.0, "09/03/25"));
  sumcurr_values v;
  ASSERT_TRUE(sumcurr_next(&list, true, &v, ""));
  EXPECT_EQ(v.customer, "C1      ");
  EXPECT_DOUBLE_EQ(v.base_amount, -6.0);
  EXPECT_DOUBLE_EQ(v.currency_amount, -12.0);
  EXPECT_DOUBLE_EQ(v.rate, 2.0) << "the last addition's rate";
  EXPECT_EQ(v.line_date, "01/03/25") << "the first line date stays";
  EXPECT_EQ(v.account, "1100            ");
  EXPECT_EQ(v.analysis[0], "A1");
  // Passing true starts at the first entry and false moves to the next one. Text fields come back
  // padded to their stored width, as the blanks after C2 show.
  ASSERT_TRUE(sumcurr_next(&list, false, &v, "BATCH"));
  EXPECT_EQ(v.customer, "C2      ");
  EXPECT_EQ(v.analysis[0], "") << "no analysis codes in batch mode";
  EXPECT_FALSE(sumcurr_next(&list, false, &v, ""));
  list_free(&list);
}

TEST(BatchSummary, ConvertedEntriesStartWithoutRate) {
  fixture::RunCompany company("", "summary-da0659", {"DA0659"});
  LinkedList list{};
  ASSERT_TRUE(sumcurr_init(&list));
  current_conversion = currency_conversion{};
  // The conversion is global state that the summary picks up while adding. With a rate set here,
  // the new entry is stored with rate 0 and no operator, although the addition carries 1.5 and
  // "*".
  current_conversion.exchange_rate1 = 1.25;
  sumcurr_add(&list, addition(10.0, "C1", 1.5));
  sumcurr_values v;
  ASSERT_TRUE(sumcurr_next(&list, true, &v, ""));
  EXPECT_DOUBLE_EQ(v.rate, 0.0);
  EXPECT_EQ(v.rate_operator, "");
  // Emptied so that the 1.25 found at the end can only have come from the stored entry, not from
  // what was set above.
  current_conversion = currency_conversion{};
  sumcurr_add(&list, addition(1.0, "C1", 1.5));
  ASSERT_TRUE(sumcurr_next(&list, true, &v, ""));
  EXPECT_DOUBLE_EQ(v.rate, 1.5) << "a later addition stores its rate";
  EXPECT_EQ(v.rate_operator, "*");
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 1.25) << "the entry's conversion comes back";
  list_free(&list);
}

TEST(BatchSummary, OldPeriodModeReturnsNoAccountAndNoDate) {
  // Set before the company and the list are set up, so the whole test runs in this mode. The
  // environment belongs to the process, hence the unsetenv at the end to keep later tests out of
  // it.
  setenv("INTPHASE", "4", 1);
  fixture::RunCompany company("", "summary-old");
  LinkedList list{};
  ASSERT_TRUE(sumcurr_init(&list));
  sumcurr_add(&list, addition(10.0, "C1"));
  sumcurr_add(&list, addition(10.0, "C2"));
  sumcurr_values v;
  ASSERT_TRUE(sumcurr_next(&list, true, &v, ""));
  EXPECT_EQ(v.account, "");
  EXPECT_EQ(v.customer, "");
  EXPECT_EQ(v.line_date, "");
  ASSERT_TRUE(sumcurr_next(&list, false, &v, "")) << "the customer still keeps the entries apart";
  list_free(&list);
  unsetenv("INTPHASE");
}

// The key has ten characters: "R", then three each for account code, second code and currency,
// with blanks where a part is left out. Only the fullest key has an exchange difference account.
const char* const control_records = R"(
table cecont.m
row
  control_key "RABC      "
  control_account "1101"
row
  control_key "R         "
  control_account "1100"
row
  control_key "RABCXYZEUR"
  control_account "1102"
  exch_diff_account "7900"
)";

TEST(ControlAccounts, ContraMethodChoosesTheKeyAndFallsBackToTheDefault) {
  struct Case { const char* method; const char* account_code; const char* expected; };
  // Method 3 looks up "R" with the account code: ABC finds 1101, DEF has no record and falls back
  // to the plain "R" with 1100. Method 1 uses the full key and finds 1102. Methods 9 and 0 give
  // 1100 even for ABC.
  for (const Case& c : {Case{"3", "ABC", "1101"}, Case{"3", "DEF", "1100"}, Case{"9", "ABC", "1100"},
                        Case{"1", "ABC", "1102"}, Case{"0", "ABC", "1100"}}) {
    fixture::RunCompany company(std::string("system SLCONTMETH \"") + c.method + "\"\n" + control_records,
                                std::string("contra-") + c.method);
    cecont_rec record{};
    ASSERT_EQ(control_record_default("R", c.account_code, "XYZ", "EUR", &record, nullptr), -1) << c.method;
    EXPECT_STREQ(record.control, c.expected) << c.method << " " << c.account_code;
    char account[17] = "unchanged";
    // The result is -1 for an unknown account name too, so it does not tell a caller that the
    // account was filled in.
    EXPECT_EQ(control_account_pick("R", c.account_code, "XYZ", "EUR", "XX", account), -1);
    EXPECT_STREQ(account, "unchanged") << "an unknown account name";
  }
}

TEST(ControlAccounts, ModeCRefusesARecordWithoutExchangeDifferenceAccount) {
  fixture::RunCompany company(std::string("system SLCONTMETH \"1\"\n") + control_records, "contra-mode-c");
  const int handle = FileHandle(cecont_file, 1);
  cecont_rec record{};
  EXPECT_EQ(customer_control_accounts("R", "ABC", "XYZ", "EUR", &record, nullptr, handle, "C"), -1);
  // No record has the USD key, so one without an exchange difference account is used. Mode "C"
  // refuses it with 0; the same call without a mode accepts it.
  EXPECT_EQ(customer_control_accounts("R", "ABC", "XYZ", "USD", &record, nullptr, handle, "C"), 0);
  EXPECT_EQ(customer_control_accounts("R", "ABC", "XYZ", "USD", &record, nullptr, handle, ""), -1);
  char account[17] = {};
  EXPECT_EQ(control_account_pick("R", "ABC", "XYZ", "EUR", "ED", account), -1);
  EXPECT_STREQ(account, "7900");
}

TEST(ControlAccounts, ExchangeDifferenceAccountBySignAndLedger) {
  fixture::RunCompany company("", "exchange-difference", {"DA0331"});
  cecont_rec record{};
  // The record's own account is filled as well, so the four results show that the extension's
  // accounts are preferred here. A negative amount takes slot 2 in "sl" and slot 3 in "pl"; a
  // positive one the other way round.
  std::snprintf(record.exchange_difference, sizeof record.exchange_difference, "ED");
  cecont_xstruct extension{};
  std::snprintf(extension.accounts[2], 17, "GAIN34");
  std::snprintf(extension.accounts[3], 17, "LOSS51");
  EXPECT_STREQ(exchange_difference_account("pl", record, extension, -5), "LOSS51");
  EXPECT_STREQ(exchange_difference_account("pl", record, extension, 5), "GAIN34");
  EXPECT_STREQ(exchange_difference_account("sl", record, extension, -5), "GAIN34");
  EXPECT_STREQ(exchange_difference_account("sl", record, extension, 5), "LOSS51");
}

TEST(PostingLine, DetailLineColumns) {
  nl_detail_line l;
  l.account = "4000";
  l.reference = "INV1";
  l.date = "01/03/25";
  l.description = "Goods";
  l.base_amount = -80;
  l.period = "03";
  l.period_from = "02";
  l.currency_amount = -80;
  l.period_date = "01/03/25";
  l.currency = "GBP";
  l.currency_type = "01";
  l.rate = 1;
  l.rate_operator = "*";
  l.vat_code = "V1";
  l.analysis[0] = "AN1";
  l.project = "P1";
  const std::string text = nl_detail_line_text(l);
  // The fields stand in fixed columns, so a change to one width moves what follows it. The checks
  // below would then fail along with this total.
  ASSERT_EQ(text.size(), 248u);
  EXPECT_EQ(text.substr(0, 16), "4000            ");
  EXPECT_EQ(text.substr(54, 20), "-80.00000           ");
  // The period comes before period_from: 03, then 02. Two different values are used so that a swap
  // would show.
  EXPECT_EQ(text.substr(92, 7), "NSI0302");
  EXPECT_EQ(text.substr(147, 5), "GBP01");
  EXPECT_EQ(text.substr(172, 5), "O*V1 ");
  EXPECT_EQ(text.substr(177, 3), "AN1");
  EXPECT_EQ(text.substr(207, 2), "P1");
}

}  // namespace

namespace {

// A control or master table that cannot be read is not a missing record:
// the run stops rather than post to the ledger's default accounts.
TEST(ControlAccounts, AnUnreadableTableStopsTheRun) {
  // The tables are set up again in the child: a forked one would share their handles.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In this style the child process runs the test again from its start instead of going on from a
  // copy of the parent. The flag is global, so the old style is put back at the end.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fixture::RunCompany company(std::string("system SLCONTMETH \"1\"\n") + control_records + masters, "contra-damaged");
  const int controls = FileHandle(cecont_file, 1);
  const int master = FileHandle(nlmast_file, 1);
  ASSERT_GE(controls, 0);
  ASSERT_GE(master, 0);
  // Both handles were opened while the tables were still whole, so it is the later read that meets
  // the damage and not the open.
  for (const char* table : {"ce/cecont.m", "nl/nlmast.m"}) {
    EXPECT_TRUE(fixture::damage_table(company.file(table)));
  }
  cecont_rec record{};
  // The statement runs in a child process, which must end with code 1 and name the table on its
  // error output. The parent lives on and can check the second table.
  EXPECT_EXIT(customer_control_accounts("R", "ABC", "XYZ", "EUR", &record, nullptr, controls, ""),
              ::testing::ExitedWithCode(1), "cecont.m");
  char code[17] = "A4711";
  EXPECT_EXIT(nl_code_in_company(master, "YES", code, 'B', "YES"), ::testing::ExitedWithCode(1), "nlmast.m");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
