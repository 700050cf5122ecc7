// The print run of a payment batch end to end: the specimen before it, the
// remittance question, the cheque's digit words, and printing again from
// "check_prints".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/cash_book/cash_book_rows.h"

namespace {

TEST(ChequePrintRun, SpecimenRemittanceQuestionAndPrintingAgain) {
  cash_book_fixture::CashBookCompany company("cheque_print_run_again");
  ASSERT_EQ(SysKeyPut("CBCHEQREM", "B"), -1);
  FileCloseAll();
  const fixture::ProgramRun run = company.run("P",
                                              "<F6>\nC<F9>\nBANK1<F9>\n"
                                              "R1\nS1\nSupplier One<F9>\n<F9>\n120.00<F9>\n"
                                              "4000\n<ENTER>\n120.00\nG\nZ<F9>\n<F1>\n"
                                              "<F4>\n"
                                              "<F10>\n"  // a specimen first
                                              "<F9>\n"
                                              "N\n100<F9>\n"  // no remittances, cheque 100
                                              "<F10>\n"       // printed again ...
                                              "Y\n200<F9>\n"  // ... with remittances, from 200
                                              "<F9>\n"
                                              "<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << cash_book_fixture::screens_tail(run);
  std::vector<std::string> spools = company.texts_of("spool", ".spl");
  ASSERT_EQ(spools.size(), 3u);
  const auto holding = [&](const std::string& text) {
    return std::count_if(spools.begin(), spools.end(),
                         [&](const std::string& spool) { return spool.find(text) != std::string::npos; });
  };
  EXPECT_EQ(holding("**********"), 1);         // the specimen
  EXPECT_EQ(holding("000100"), 1);             // the first print, ...
  EXPECT_EQ(holding("000200"), 1);             // ... then the second
  EXPECT_EQ(holding("Remittance advice"), 2);  // the specimen's and the second print's
  // Without words the cheque carries the digits' words: 0000000120.00.
  for (const std::string& spool : spools) {
    if (spool.find("000200") == std::string::npos) continue;
    for (const char* text : {"Zero", "One", "Two", "120.00"}) EXPECT_NE(spool.find(text), std::string::npos) << spool;
  }
  // The posting took the numbers of the second print.
  cbtran_rec transaction{};
  char key[121] = "";
  ASSERT_EQ(FileRead(cbtran_file, 0, "F", 1, key, 0, &transaction, 0), 1);
  EXPECT_EQ(field_text(transaction.reference, sizeof transaction.reference), "000200");
}

}  // namespace
