// The routines that take their set-based form on server tables - a
// document's analysis rows deleted by one statement, the nominal balances
// added by statements - leave the same rows as their row-by-row form on
// table files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_company.h"
#include "platform/pg/pg_session.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/tracked_handles.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/nl_balances.h"
#include "src/nominal/journals/journal_purge.h"
#include "src/pricing/analysis/analysis_file.h"
#include "src/pricing/analysis/analysis_tables.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/stock/updates/status_quantities.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/cyclor/tests/postgresql/statement_company.h"
#include "tools/other_process.h"

namespace {

std::string analysis_fixture() {
  std::string text = "table nlanal\n";
  for (const char* row : {"J1/   0/1:A", "J1/   1/1:B", "J1/   1/2:C", "J12/   0/1:D", "J2/   0/1:E", "J'3/   0/1:F"}) {
    std::string s = row;
    const std::size_t a = s.find('/'), b = s.find('/', a + 1), c = s.find(':');
    text += "row\n journal \"" + s.substr(0, a) + "\"\n page_no \"" + s.substr(a + 1, b - a - 1) +
            "\"\n line_no \"   " + s.substr(b + 1, c - b - 1) + "\"\n analysis1 \"" + s.substr(c + 1) + "\"\n";
  }
  return text;
}

// The nominal analysis rows as "journal/page:code".
std::string analysis_rows() {
  std::string rows;
  char key[121] = "";
  analysis_row row{};
  for (const char* mode = "F"; FileRead(nlanal_file, 1, mode, 1, key, 0, &row, 0); mode = "N")
    rows += field_text(row.first_part, 10) + "/" + trimmed_left(field_text(row.second_part, 10)) + ":" +
            field_text(row.code[0], 10) + " ";
  return rows;
}

TEST(StatementsOnServer, ADocumentsAnalysisRowsGoInOneDeleteAsRowByRow) {
  for (const bool on_server : {false, true}) {
    StatementCompany company(analysis_fixture(), "analysis_delete", on_server);
    if (on_server && !company.copied()) {
      if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
      FAIL() << "copied to the server: " << company.failure();
    }
    const AnalysisFileUse analysis("nl", 2);
    ASSERT_GE(analysis.handle(), 0);
    EXPECT_EQ(SqlDeleteAllowed(analysis.handle()), on_server ? 1 : 0);
    analysis_rows_delete("J1", "   1");
    EXPECT_EQ(analysis_rows(), "J'3/0:F J1/0:A J12/0:D J2/0:E ") << (on_server ? "server" : "files");
    analysis_rows_delete("J1", nullptr);  // every page of a journal, not of its longer namesakes
    analysis_rows_delete("J'3", nullptr);
    EXPECT_EQ(analysis_rows(), "J12/0:D J2/0:E ") << (on_server ? "server" : "files");
  }
}

// Analysis rows whose document is gone: nominal rows of journals without a
// page (J1 has none, only its longer namesake J12), sales rows without an
// item of the same customer and reference (C1's INV1 a namesake of INV10).
std::string orphans_fixture() {
  std::string text = analysis_fixture() + "table nljrn.m\n";
  for (const char* key : {"J12       /000", "J2        /000", "J2        /001", "J'3       /000"})
    text += std::string("row\n journal_key \"") + key + "\"\n";
  auto pair_rows = [&](const char* table, const char* first, const char* second, std::vector<std::string> rows,
                       const char* more) {
    text += std::string("table ") + table + "\n";
    for (const std::string& s : rows) {
      const std::size_t slash = s.find('/');
      text += std::string("row\n ") + first + " \"" + s.substr(0, slash) + "\"\n " + second + " \"" +
              s.substr(slash + 1) + "\"\n" + more;
    }
  };
  pair_rows("slanal", "customer", "invoice", {"C1/INV1", "C1/INV10", "C1/INV2", "C2/INV1", "C'3/INV3"},
            " line_no \"   1\"\n analysis1 \"A\"\n");
  pair_rows("slitem.m", "account", "reference", {"C1/INV10", "C2/INV1", "C'3/INV3", "C9/INV2"}, "");
  return text;
}

// The sales analysis rows as "customer/invoice".
std::string sales_analysis_rows() {
  std::string rows;
  char key[121] = "";
  analysis_row row{};
  for (const char* mode = "F"; FileRead(slanal_file, 1, mode, 1, key, 0, &row, 0); mode = "N")
    rows += field_text(row.first_part, 10) + "/" + field_text(row.second_part, 10) + " ";
  return rows;
}

TEST(StatementsOnServer, OrphanedAnalysisRowsGoInOneDeleteAsRowByRow) {
  for (const bool on_server : {false, true}) {
    StatementCompany company(orphans_fixture(), "analysis_orphans", on_server);
    if (on_server && !company.copied()) {
      if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
      FAIL() << "copied to the server: " << company.failure();
    }
    const char* store = on_server ? "server" : "files";
    nl_delete_orphan_analysis();
    EXPECT_EQ(analysis_rows(), "J'3/0:F J12/0:D J2/0:E ") << store;
    const AnalysisFileUse sales("sl", 2);
    ASSERT_GE(sales.handle(), 0);
    EXPECT_EQ(SqlDeleteAllowed(sales.handle()), on_server ? 1 : 0);
    int items = -1;
    ASSERT_GE(AOpen((std::string(FilePrefix(slitem_file_no)) + "slitem.m").c_str(), nullptr, 0, &items, 0, 0), 0);
    sales_analysis_orphans_delete(items);
    dbi_close(items, 0);
    EXPECT_EQ(sales_analysis_rows(), "C'3/INV3 C1/INV10 C2/INV1 ") << store;
  }
}

// Finished journals: abandoned, deleted, or held with an expiry day on or
// before the cutoff (a date text as dates are read: one or two digits of day
// and month, two or four of year); a blank expiry, or one that is no date,
// keeps a held journal. A journal with one finished page loses its analysis
// rows; analysis rows of no journal are not the purge's.
std::string purge_fixture() {
  std::string text = "table nljrn.m\n";
  for (const char* page : {"J1        /000:A:", "J2        /000:H:", "J3        /000:H:01/05/25",
                           "J3        /001:H:01/05/25", "J4        /000:H:01/06/25", "J5        /000:D:",
                           "J6        /000:H:31/05/25", "J6        /001:H:", "J7        /000:H:31/02/25",
                           "J8        /000:H:1/5/2025", "J9        /000:H:1/6/25"}) {
    const std::string s = page;
    const std::size_t a = s.find(':'), b = s.find(':', a + 1);
    text += "row\n journal_key \"" + s.substr(0, a) + "\"\n hold_indicator \"" + s.substr(a + 1, b - a - 1) +
            "\"\n expiry_date \"" + s.substr(b + 1) + "\"\n";
  }
  text += "table nlanal.m\n";
  for (const char* journal : {"J1", "J2", "J3", "J5", "J6", "J7", "J8", "J10"})
    text += std::string("row\n journal \"") + journal + "\"\n page_no \"   0\"\n line_no \"   1\"\n analysis1 \"A\"\n";
  return text;
}

TEST(StatementsOnServer, FinishedJournalsArePurgedAsOnFiles) {
  for (const bool on_server : {false, true}) {
    StatementCompany company(purge_fixture(), "journal_purge", on_server);
    if (on_server && !company.copied()) {
      if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
      FAIL() << "copied to the server: " << company.failure();
    }
    const char* store = on_server ? "server" : "files";
    const int journals = dbi_open((std::string(FilePrefix(nljrn_file)) + "nljrn.m").c_str(), 1, 0, 0);
    ASSERT_GE(journals, 0);
    EXPECT_EQ(DBIsTablefd(journals), on_server ? 1 : 0);
    EXPECT_EQ(nl_purge_journals(journals, datchk("31/05/25"), "31/05/25"), 6) << store;
    std::string left;
    const int reading = dbi_open((std::string(FilePrefix(nljrn_file)) + "nljrn.m").c_str(), 0, 0, 0);
    nljrn_rec page{};
    char key[121] = "";
    for (int mode = readmode::first; dbi_read(reading, mode, key, 1, 0, &page, sizeof page) >= 0; mode = readmode::next)
      left += field_text(page.key, 14) + " ";
    dbi_close(reading, 0);
    EXPECT_EQ(left, "J2        /000 J4        /000 J6        /001 J7        /000 J9        /000 ") << store;
    EXPECT_EQ(analysis_rows(), "J10/0:A J2/0:A J7/0:A ") << store;
  }
}

// On the server the purge is whole or nothing: a finished page that another
// user holds refuses it ("lock_encountered"), and no page and no analysis
// row goes, not even those of the journals before it.
TEST(StatementsOnServer, APurgeMeetingAHeldPageDeletesNothing) {
  StatementCompany company(purge_fixture(), "journal_purge_held", true);
  if (!company.copied()) {
    if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
    FAIL() << "copied to the server: " << company.failure();
  }
  const std::string journals_path = std::string(FilePrefix(nljrn_file)) + "nljrn.m";
  const auto pages = [&] {
    const int reading = dbi_open(journals_path.c_str(), 0, 0, 0);
    std::string left;
    nljrn_rec page{};
    char key[121] = "";
    for (int mode = readmode::first; dbi_read(reading, mode, key, 1, 0, &page, sizeof page) >= 0; mode = readmode::next)
      left += field_text(page.key, 14) + " ";
    dbi_close(reading, 0);
    return left;
  };
  const std::string pages_before = pages(), analysis_before = analysis_rows();
  dbi_close(-1, 0);
  pg::Session::close_all();
  fixture::while_row_held_elsewhere(journals_path, "J5        /000", [&] {
    // The purge ends its process when refused; 0 would be one gone on.
    const int code = fixture::in_child([&] {
      const int journals = dbi_open(journals_path.c_str(), 1, 0, 0);
      if (journals < 0) return exit_status::refused;
      (void)nl_purge_journals(journals, datchk("31/05/25"), "31/05/25");
      return exit_status::done;
    });
    EXPECT_EQ(code, exit_status::failed);
  });
  EXPECT_EQ(pages(), pages_before);
  EXPECT_EQ(analysis_rows(), analysis_before);
}

// The held quantity of a product: its held reasons' rows alone (not its
// status codes, not a product whose code begins with its own, not another
// warehouse), summed in full and rounded once to the quantity decimals.
TEST(StatementsOnServer, HeldQuantityIsOneSumAsByRows) {
  std::string fixture = "system STQTYDEC \"2\"\ntable ststcode.m\n";
  for (const char* row : {"01:P1:063:DAMAGED:5.004", "01:P1:063::2.1", "01:P1:063:WET:0.2", "01:P1:062:QC:40.0",
                          "01:P10:063:DAMAGED:100.0", "02:P1:063:DAMAGED:300.0", "01:P'1:063:X:7.0"}) {
    std::vector<std::string> f;
    for (std::string s = row;; s.erase(0, s.find(':') + 1)) {
      f.push_back(s.substr(0, s.find(':')));
      if (s.find(':') == std::string::npos) break;
    }
    fixture += "row\n warehouse \"" + f[0] + "\"\n product \"" + f[1] + "\"\n code_type \"" + f[2] +
               "\"\n code \"" + f[3] + "\"\n status_qty " + f[4] + "\n";
  }
  for (const bool on_server : {false, true}) {
    StatementCompany company(fixture, "held_quantity", on_server);
    if (on_server && !company.copied()) {
      if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
      FAIL() << "copied to the server: " << company.failure();
    }
    const char* store = on_server ? "server" : "files";
    EXPECT_DOUBLE_EQ(StatusQuantity("01P1"), 7.3) << store;
    EXPECT_DOUBLE_EQ(StatusQuantity("01P'1"), 7.0) << store;
    EXPECT_DOUBLE_EQ(StatusQuantity("03P1"), 0.0) << store;
    FileCloseAll();
  }
}

double balance_at(const char* row, int offset) {
  double value;
  std::memcpy(&value, row + offset, sizeof value);
  return value;
}

TEST(StatementsOnServer, BalancesAddedByStatementsAsByRows) {
  std::vector<std::string> outcomes;
  for (const bool on_server : {false, true}) {
    StatementCompany company("table nlmast.m\nrow\ncode \"4000\"\nrow\ncode \"4001\"\n"
                             "table nlacc.m\nrow\ncode \"ACC1\"\n",
                             "balances", on_server);
    if (on_server && !company.copied()) {
      if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
      FAIL() << "copied to the server: " << company.failure();
    }
    LinkedList list{};
    ASSERT_EQ(nl_balance_list_create(&list), -1);
    nl_balance_entry entry{};
    ASSERT_EQ(NlBalanceEntry('N', "4000", &entry, &list), 1);
    entry.current_balance = 50.1;
    entry.open_per_bal = 0.1 + 0.2;  // not a number of 6 decimals: added in full
    entry.period_actual[2] = 50;
    entry.nominal_future_rep[2] = 2.5;
    entry.period_actual[3] = 7;  // a period without its flag
    list_write(&list, &entry);
    ASSERT_EQ(NlBalanceEntry('A', "ACC1", &entry, &list), 1);
    entry.opening_year_bal = -20;
    entry.account_future_move[2] = 3;
    entry.period_actual_rep[2] = 1.25;
    list_write(&list, &entry);
    bool flags[nl_periods] = {};
    flags[2] = true;
    const int master = dbi_open((std::string(FilePrefix(nlmast_file)) + "nlmast.m").c_str(), 2, 0, 0);
    const int account = dbi_open((std::string(FilePrefix(nlacc_file)) + "nlacc.m").c_str(), 2, 0, 0);
    ASSERT_GE(master, 0);
    ASSERT_GE(account, 0);
    EXPECT_EQ(SqlUpdateAllowed(master), on_server ? 1 : 0);
    const nl_posting_tables tables{master, account};
    EXPECT_EQ(ApplyNlBalances(&list, flags, &tables), 1);
    char row[sizeof(nlmast_rec)] = {};
    char key[121];
    std::snprintf(key, sizeof key, "%-16.16s", "4000");
    ASSERT_GE(dbi_read(master, readmode::exact, key, 1, 0, row, sizeof(nlmast_rec)), 0);
    std::string outcome(row, sizeof(nlmast_rec));
    EXPECT_DOUBLE_EQ(balance_at(row, nl_master_balance_places.current_balance), 50.1);
    EXPECT_EQ(balance_at(row, nl_master_balance_places.open_per_bal), 0.1 + 0.2);
    EXPECT_DOUBLE_EQ(balance_at(row, nl_master_balance_places.period_actual + 8 * 3), 50);
    EXPECT_DOUBLE_EQ(balance_at(row, nl_master_balance_places.period_actual + 8 * 4), 0);
    std::snprintf(key, sizeof key, "%-16.16s", "ACC1");
    ASSERT_GE(dbi_read(account, readmode::exact, key, 1, 0, row, sizeof(nlacc_rec)), 0);
    outcome += std::string(row, sizeof(nlacc_rec));
    EXPECT_DOUBLE_EQ(balance_at(row, nl_account_balance_places.future_move + 8 * 3), 3);
    outcomes.push_back(outcome);
    // A code without its row fails the posting (nothing is written for it).
    ASSERT_EQ(NlBalanceEntry('N', "9999", &entry, &list), 1);
    list_write(&list, &entry);
    EXPECT_EQ(ApplyNlBalances(&list, flags, &tables), 0);
    list_free(&list);
  }
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(outcomes[0] == outcomes[1]) << "the rows differ between the stores";
}

}  // namespace
