// The nominal transfer of a cash-book batch stands or falls whole: a
// transfer that fails half way leaves no rows of the documents before.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/cash_book/cash_book_run.h"
#include "src/cheques/cash_book/cash_book_transfer.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/vat/vat_tables.h"

namespace {

TEST(CashBookTransfer, ATransferThatFailsHalfWayLeavesNoRows) {
  cash_book_fixture::CashBookCompany company("cash_book_transfer_whole");
  const fixture::ProgramRun entered = company.run("P",
                                                  "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                                  "R1\nS1\nSupplier One<F9>\n<F9>\n10.00<F9>\n"
                                                  "4000\n<ENTER>\n10.00\nG\nZ<F9>\n<F1>\n"
                                                  "R2\nS2\nSupplier Two<F9>\n<F9>\n12.00<F9>\n"
                                                  "4100\n<ENTER>\n12.00\nG\nV20<F9>\n<F1>\n"
                                                  "<F1>\n<F1>\n");
  ASSERT_EQ(entered.status, 0) << cash_book_fixture::screens_tail(entered);
  // The second document's VAT code is gone by the time the batch is posted:
  // its rows cannot be made after the first document's were.
  char key[121] = "V20";
  cevat_rec code{};
  ASSERT_EQ(FileRead(cevat_file, 0, "D", 1, key, 1, &code, 0), 1);
  ASSERT_EQ(FileDelete(cevat_file, 0), 1);
  FileCloseAll();

  const fixture::ProgramRun posted =
      company.run("P,00000001", "<F4>\n<F9>\n700<F9>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_NE(posted.capture.find("cannot be written: nothing was posted"), std::string::npos)
      << cash_book_fixture::screens_tail(posted);
  EXPECT_TRUE(company.transfer_rows().empty()) << cash_book_fixture::screens_tail(posted);
  EXPECT_EQ(batch_marker_status("00000001"), ' ') << cash_book_fixture::screens_tail(posted);
}

// A period's end is looked up in the calendar once a run: every line of
// the period is dated at the end found for its first.
TEST(CashBookTransfer, EachPeriodsEndIsLookedUpOnceARun) {
  cash_book_fixture::CashBookCompany company("cash_book_transfer_period_ends");
  cash_book_run run;
  cash_book_settings_read(&run.settings);
  run.settings.nl_post = true;
  std::snprintf(run.batch, sizeof run.batch, "00000001");
  std::snprintf(run.period, sizeof run.period, "01");
  std::snprintf(run.bank.account, sizeof run.bank.account, "%-16s", "BANK1");
  cbbatch_rec document{};
  std::snprintf(document.bank_account, sizeof document.bank_account, "%-16s", "BANK1");
  std::snprintf(document.date, sizeof document.date, "15/01/25");
  std::snprintf(document.effective_period, sizeof document.effective_period, "01");
  std::snprintf(document.effective_year, sizeof document.effective_year, "2025");
  cbbatch_rec page = document;
  std::snprintf(page.codes[0], sizeof page.codes[0], "%-16s", "4000");
  std::snprintf(page.gorv[0], sizeof page.gorv[0], "G");
  std::snprintf(page.vat_codes[0], sizeof page.vat_codes[0], "Z");
  page.amounts[0] = 10;
  const currency_conversion conversion{};
  std::string posting;
  {
    cash_book_transfer transfer(run);
    ASSERT_TRUE(transfer.open());
    ASSERT_TRUE(transfer.write_page(document, page, cbbatch_xstruct{}, "R1", nullptr, conversion));
    // The next period's row, which marks where January ends, goes.
    const int calendar = dbi_open(company.file("ce/cecaldr.m").c_str(), 1, 0, 0);
    ASSERT_GE(calendar, 0);
    char key[121] = "FIN       202502";
    ASSERT_GE(dbi_read(calendar, readmode::exact, key, 1, lockflag::lock, nullptr, 0), 0);
    ASSERT_GE(dbi_erase(calendar, 0), 0);
    dbi_close(calendar, 0);
    ASSERT_TRUE(transfer.write_page(document, page, cbbatch_xstruct{}, "R2", nullptr, conversion));
    posting = transfer.posting_file();
    ASSERT_TRUE(transfer.close());
  }
  std::ifstream file(posting);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  int dated = 0;
  for (std::size_t at = text.find("31/01/25"); at != std::string::npos; at = text.find("31/01/25", at + 1)) ++dated;
  EXPECT_EQ(dated, 2) << text;
}

}  // namespace
