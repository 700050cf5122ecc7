// The distribution lines of a cash-book document entered without projects:
// F5 removes the line the cursor is on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

TEST(CashBookLines, F5RemovesTheLineOfTheCursor) {
  cash_book_fixture::CashBookCompany company("cash_book_lines_remove");
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n10.00<F9>\n"
                                              "4000\n<ENTER>\n10.00\nG\nZ\n"
                                              "4100\n<ENTER>\n5.00\nG\nZ<F5>\n"  // the second line goes
                                              "<F1>\n"                           // the lines equal the amount
                                              "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  char key[121];
  cash_book_fixture::document_key(key, "00000001", "R1");
  cbbatch_rec header{};
  ASSERT_EQ(cbbatch_read(&header, 0, 0, 'D', 1, key), 1);
  EXPECT_EQ(field_text(header.codes[0], 17), "4000");
  EXPECT_DOUBLE_EQ(header.amounts[0], 10.0);
  EXPECT_TRUE(blank(header.codes[1], 16));
  EXPECT_DOUBLE_EQ(header.amounts[1], 0.0);
}

}  // namespace

namespace {

// A manual cheque's reference is its number: an empty one, or one the
// register holds already ("CBDUPCHEQ" "NO"), is refused.
TEST(CashBookLines, AManualChequeNeedsANumberNotIssuedYet) {
  cash_book_fixture::CashBookCompany company("cash_book_manual_cheque",
                                             "system CBDUPCHEQ \"NO\"\ntable cbtranh.m\ntable cbdisth.m\n");
  ASSERT_EQ(SysKeyPut("CBTRHIST", "YES"), -1);
  cbchq_rec issued{};
  std::snprintf(issued.key, sizeof issued.key, "%-16.16s%-10.10s", "BANK1", "000555");
  ASSERT_EQ(cbchq_write(&issued, 0, 0), 1);
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nM<F9>\nBANK1<F9>\n"
                                              "<ENTER>\nS1\nSupplier One<F9>\n"  // no number
                                              "<ENTER>\n"
                                              "000555\nS1\nSupplier One<F9>\n"  // issued already
                                              "<ENTER>\n"
                                              "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  for (const char* text : {"The cheque number must be a whole number", "Cheque 000555 has already been issued"})
    EXPECT_NE(run.capture.find(text), std::string::npos) << text;
  cbbatch_rec row{};
  char key[121] = "00000001";
  EXPECT_EQ(cbbatch_read(&row, 0, 0, 'N', 1, key), 0);  // no document was made
}

}  // namespace
