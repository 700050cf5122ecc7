// Invoice entry's print-and-post run (F10, "OPSLPOST" "YES") with the power
// cut around any of its commits: the invoice - the order's status and
// number, its invoice row, its ledger item, history, balances and the
// number series - stands whole or not at all, an invoice printed or logged
// as posted is there, and F10 again invoices the order once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "src/invoicing/tests/instant_invoice_company.h"
#include "tools/kill_points.h"
#include "tools/power_cut.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kInvoiceCuts = 24;

// Whether a file the run wrote under the folder holds the text.
bool invoice_cut_written(const fixture::RunCompany& company, const char* folder, const char* text) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(company.file(folder), ignored))
    if (entry.is_regular_file() && fixture::read_file(entry.path().string()).find(text) != std::string::npos)
      return true;
  return false;
}

TEST(InstantInvoicePowerCut, TheInvoiceWholeOrAbsentAndInvoicedOnceAfterACutAroundAnyCommit) {
  const fixture::RunCompany company(instant_invoice::posting_company(), "f10_power_cut");
  instant_invoice::make_folders(company);
  // A company's first run fills its dictionary tables.
  fixture::fill_data_dictionary(company.path());
  std::ofstream(company.file("keys.txt")) << instant_invoice::f10_keys;
  const fixture::TempDir kept("f10_power_cut_snapshot");
  const std::string snapshot = kept.file("company");
  fixture::keep_company(company.path(), snapshot);
  const fixture::PowerCutCommand command{
      SUITE_PROGRAM,
      {"-d", company.path(), "-k", "keys.txt", "-c", "capture.txt", "op:invoice_entry", "I"},
      company.path(),
      {"CYCLOR_NOW=2025-03-10 10:00:00", "CYCLOR_LOCKWAIT=1", "VATREG=NO"}};
  const fixture::PowerCutRun uncut = fixture::run_uncut(command);
  ASSERT_EQ(uncut.status, 0) << uncut.output;
  const instant_invoice::document_state whole = instant_invoice::state_of(company);
  ASSERT_TRUE(instant_invoice::invoiced_once(whole)) << instant_invoice::described(whole);
  // What the run reports of the invoice: its print, and on the system log
  // the ledger's posting report and the run's line of the invoice printed.
  const auto printed = [&] { return invoice_cut_written(company, "spool", "OP/0000042"); };
  const auto posted = [&] { return invoice_cut_written(company, "wk", "Invoice batch posting  SIINST"); };
  const auto logged = [&] { return invoice_cut_written(company, "wk", "OP/0000042"); };
  ASSERT_TRUE(printed());
  ASSERT_TRUE(posted());
  ASSERT_TRUE(logged());

  int cuts_invoiced = 0, cuts_not_invoiced = 0;
  for (const long at : fixture::cuts_around_commits(uncut, kInvoiceCuts)) {
    SCOPED_TRACE("cut after write or sync " + std::to_string(at) + " of " + std::to_string(uncut.operations));
    fixture::restore_company(company, snapshot);
    const fixture::PowerCutRun cut = fixture::run_with_power_cut(command, {at, static_cast<unsigned long long>(at)});
    ASSERT_TRUE(cut.cut) << cut.output;
    EXPECT_EQ(fixture::database_check(company.file("company.db")), "ok");
    const instant_invoice::document_state after = instant_invoice::state_of(company);
    const bool invoiced = instant_invoice::invoiced_once(after);
    EXPECT_TRUE(invoiced || instant_invoice::not_invoiced(after)) << instant_invoice::described(after);
    if (printed()) {
      EXPECT_TRUE(invoiced) << "printed, not stored";
    }
    if (posted()) {
      EXPECT_TRUE(invoiced) << "reported posted, not stored";
    }
    if (logged()) {
      EXPECT_TRUE(invoiced) << "logged as printed, not stored";
    }
    (invoiced ? cuts_invoiced : cuts_not_invoiced) += 1;

    fixture::close_tables();
    const fixture::ProgramRun again = instant_invoice::print_with_f10(company);
    ASSERT_EQ(again.status, 0) << again.output << again.capture;
    const instant_invoice::document_state after_again = instant_invoice::state_of(company);
    EXPECT_TRUE(instant_invoice::invoiced_once(after_again)) << instant_invoice::described(after_again);
  }
  EXPECT_GT(cuts_invoiced, 0);
  EXPECT_GT(cuts_not_invoiced, 0);
}

}  // namespace
