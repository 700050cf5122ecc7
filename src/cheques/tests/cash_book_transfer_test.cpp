// The nominal transfer of a cash-book batch stands or falls whole: a
// transfer that fails half way leaves no rows of the documents before.
#include <gtest/gtest.h>

#include <string>

#include "src/cheques/cash_book/cash_book_batches.h"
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

}  // namespace
