// The posting of a cash-book batch (F4 of "cb:pay_receipt_entry", with the
// nominal ledger posted) with the power cut around any of its commits: the
// batch's postings - its transfer rows, nominal transactions and balances,
// the bank's transaction and balance, the VAT register entry, the audit row
// and the posted mark - stand whole or not at all, a posting the system log
// reports ended is there, and a run again posts a batch left unposted once.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/datafile/access/row_access.h"
#include "tools/kill_points.h"
#include "tools/power_cut.h"
#include "tools/stored_tables.h"
#include "tools/temp_dir.h"

namespace {

constexpr std::size_t kCashBookCuts = 24;

// A cheque batch of one document of 120.00 on nominal 10-4000-20, entered
// and left unposted.
const char* const cash_book_entry_keys =
    "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
    "R1\nS1\nSupplier One<F9>\n<F9>\n"
    "120.00<F9>\n"
    "10-4000-20\n<ENTER>\n120.00\nG\nZ<F9>\n"
    "<F1>\n<F1>\n<F1>\n";

// Batch 00000001 posted: its cheque printed from 123456.
const char* const cash_book_posting_keys = "00000001<F9>\n<F4>\n<F9>\n123456<F9>\n<F9>\n<F1>\n<F1>\n";

// The tables the batch's postings write, each with its records in order as
// text: all but the batch itself and the system keys, which the batch's
// lock marker and its cheques change too, the audit trail, written once
// the postings stand, and the work tables of the run ("*.t"). A table
// without rows is no posting (one made for the transfer rows). A nominal group number that a run
// took stays taken when its posting is lost, as every counter does: the
// group numbers are left out (the nominal transaction's, and the bank
// transaction's further code, which holds it).
std::map<std::string, std::string> cash_book_postings(const fixture::RunCompany& company) {
  const std::map<std::string, std::string> records_of = {
      {"nl/nltran.m", "substr(record, 1, 371) || substr(record, 382)"},
      {"cb/cbtran.m", "substr(record, 1, 172) || substr(record, 184)"}};
  std::map<std::string, std::string> tables;
  fixture::TableDatabase catalog(company.file("sysdir.m"));
  for (const std::string& name : catalog.tables_named("*")) {
    if (name == "cb/cbbatch.m" || name == "sysdir.m" || name == "cb/cbbataud.m" ||
        name.compare(name.size() - 2, 2, ".t") == 0)
      continue;
    const auto record = records_of.find(name);
    fixture::TableDatabase table(company.file(name));
    const std::string rows =
        table.bytes_on_rows("SELECT group_concat(hex(" + (record == records_of.end() ? "record" : record->second) +
                            "), ',') FROM (SELECT record FROM rows ORDER BY seq)");
    if (!rows.empty()) tables[name] = rows;
  }
  return tables;
}

// The last action the batch's audit row records (" " when it has none).
char cash_book_audited_action() {
  cbbataud_rec row{};
  char key[121] = "00000001";
  return FileRead(cbbataud_file, 0, "D", 1, key, 0, &row, 0) ? row.action[0] : ' ';
}

// The tables that differ between two such readings.
std::string cash_book_differing(const std::map<std::string, std::string>& one,
                                const std::map<std::string, std::string>& other) {
  std::string names;
  for (const auto& [name, rows] : other)
    if (!one.count(name) || one.at(name) != rows) names += " " + name;
  for (const auto& [name, rows] : one)
    if (!other.count(name)) names += " " + name;
  return names;
}

TEST(CashBookPowerCut, TheBatchsPostingsWholeOrAbsentAndPostedOnceAfterACutAroundAnyCommit) {
  cash_book_fixture::CashBookCompany company("cb_power_cut", cash_book_fixture::cash_book_nominal_ledger);
  ASSERT_NO_FATAL_FAILURE(cash_book_fixture::post_bank_to_nominal_ledger());
  const fixture::ProgramRun entered = company.run("P", cash_book_entry_keys);
  ASSERT_EQ(entered.status, 0) << cash_book_fixture::screens_tail(entered);
  std::ofstream(company.file("keys.txt")) << cash_book_posting_keys;
  const fixture::TempDir kept("cb_power_cut_snapshot");
  const std::string snapshot = kept.file("company");
  fixture::keep_company(company.path(), snapshot);
  const auto unposted = cash_book_postings(company);
  const fixture::PowerCutCommand command{
      SUITE_PROGRAM,
      {"-d", company.path(), "-k", "keys.txt", "-c", "capture.txt", "cb:pay_receipt_entry", "P"},
      company.path(),
      {"CYCLOR_NOW=2025-01-15 09:30:00", std::string("CYCLOR_RESOURCES=") + CYCLOR_SOURCE_DIR + "/resources"}};
  const fixture::PowerCutRun uncut = fixture::run_uncut(command);
  ASSERT_EQ(uncut.status, 0) << uncut.output << fixture::read_file(company.file("capture.txt"));
  ASSERT_EQ(batch_marker_status("00000001"), 'y');
  ASSERT_EQ(cash_book_audited_action(), 'P');
  fixture::close_tables();
  // The nominal posting's work table went with the transaction that held it.
  EXPECT_EQ(fixture::TableDatabase(company.file("sysdir.m")).tables_named("*.t"), std::vector<std::string>{});
  const auto posted = cash_book_postings(company);
  ASSERT_NE(cash_book_differing(unposted, posted), "");
  // The cash-book posting's end on the system log.
  const auto reported = [&] {
    return fixture::read_file(company.file("system.log")).find("Cash-book batch posting ended") != std::string::npos;
  };
  ASSERT_TRUE(reported());

  int cuts_posted = 0, cuts_unposted = 0;
  for (const long at : fixture::cuts_around_commits(uncut, kCashBookCuts)) {
    SCOPED_TRACE("cut after write or sync " + std::to_string(at) + " of " + std::to_string(uncut.operations));
    fixture::restore_company(company, snapshot);
    const fixture::PowerCutRun cut = fixture::run_with_power_cut(command, {at, static_cast<unsigned long long>(at)});
    ASSERT_TRUE(cut.cut) << cut.output;
    EXPECT_EQ(fixture::database_check(company.file("company.db")), "ok");
    const auto after = cash_book_postings(company);
    const char marker = batch_marker_status("00000001");
    const bool audited = cash_book_audited_action() == 'P';
    fixture::close_tables();
    const bool whole = after == posted, absent = after == unposted;
    EXPECT_TRUE(whole || absent) << "posted in part: as posted but for" << cash_book_differing(after, posted)
                                 << "; as unposted but for" << cash_book_differing(after, unposted);
    EXPECT_EQ(marker == 'y', whole) << "marker " << marker;
    if (audited) {
      EXPECT_TRUE(whole) << "audited as posted, not stored";
    }
    if (reported()) {
      EXPECT_TRUE(whole) << "reported posted, not stored";
    }
    (whole ? cuts_posted : cuts_unposted) += 1;
    if (whole) continue;

    const fixture::ProgramRun again = company.run("P", cash_book_posting_keys);
    ASSERT_EQ(again.status, 0) << cash_book_fixture::screens_tail(again);
    EXPECT_EQ(batch_marker_status("00000001"), 'y');
    EXPECT_EQ(cash_book_audited_action(), 'P');
    fixture::close_tables();
    const auto after_again = cash_book_postings(company);
    EXPECT_EQ(after_again, posted) << "posted again, unlike once:" << cash_book_differing(after_again, posted);
  }
  EXPECT_GT(cuts_posted, 0);
  EXPECT_GT(cuts_unposted, 0);
}

}  // namespace
