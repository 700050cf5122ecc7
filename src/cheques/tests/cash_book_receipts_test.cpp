// Receipts of cash-book receipt documents (DA0538), run end to end through
// "cb:pay_receipt_entry R": a document without a reference takes its
// receipt's number, a deleted document takes its receipt, and a posted
// batch has its receipts marked printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/salesledger/receipts/receipt_rows.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "tools/test_rows.h"

namespace {

// Cash receipts are of type "CSH"; receipt numbers continue from 41.
const char* const cash_book_receipts_settings = R"(
system CHEQRTYPE "CHQ"
system CASHRTYPE "CSH"
system CBLASTRECP "0000000041"
system CBFORMRECP "##########"
system AUTORECPRT "NO"
system SLCONFCUST "NO"
table cenatype.m
row
 type "023"
 validation "v"
table cenacode.m
row
 narr_key "023CSH"
table cerect.m
)";

std::vector<std::string> cash_book_receipts_documents(const cash_book_fixture::CashBookCompany& company) {
  std::vector<std::string> references;
  for (const cbbatch_rec& row : fixture::rows_of<cbbatch_rec>(company.file("cb/cbbatch.m")))
    if (row.status[0] != 'n')
      references.push_back(trimmed_left(field_text(row.key + 8, 10)) + "/" + trimmed_left(field_text(row.key + 18, 8)));
  std::sort(references.begin(), references.end());
  return references;
}

TEST(CashBookReceipts, ReceiptDocumentsKeepTheirReceiptsInStep) {
  cash_book_fixture::CashBookCompany company("cash_book_receipts", cash_book_receipts_settings, {"DA0538"});
  const fixture::ProgramRun entered = company.run("R",
                                                  "<F6>\n<F9>\n<F9>\nBANK1<F9>\n"
                                                  // no reference: the receipt numbers the document
                                                  "<ENTER>\nCUST1\nCustomer One<F9>\n40.00<F9>\n"
                                                  "4000\n<ENTER>\n40.00\nG\nZ<F9>\n<F1>\n"
                                                  "CSH<F9>\n"
                                                  // a reference of its own: the receipt takes it
                                                  "C2\nCUST2\nCustomer Two<F9>\n60.00<F9>\n"
                                                  "4000\n<ENTER>\n60.00\nG\nZ<F9>\n<F1>\n"
                                                  "CSH<F9>\n"
                                                  "<F1>\n<F1>\n");
  ASSERT_EQ(entered.status, 0) << cash_book_fixture::screens_tail(entered);
  EXPECT_EQ(cash_book_receipts_documents(company), (std::vector<std::string>{"0000000042/CUST1", "C2/CUST2"}))
      << cash_book_fixture::screens_tail(entered);
  std::vector<std::string> receipts;
  for (const cerect_rec& row : fixture::rows_of<cerect_rec>(company.file("ce/cerect.m")))
    receipts.push_back(field_text(row.receipt_number, 10) + " " + field_text(row.cash_reference, 10) + " " +
                       field_text(row.source_reference, 8) + " " + row.printed);
  EXPECT_EQ(receipts, (std::vector<std::string>{"0000000042 0000000042 00000001 n", "C2 C2 00000001 n"}));

  // C2 deleted takes its receipt; the batch posted marks the other printed.
  const fixture::ProgramRun deleted = company.run("R",
                                                  "00000001<F9>\n"
                                                  "C2\nCUST2<F5>\n<F9>\n"
                                                  "<F4>\n<F9>\n"
                                                  "<F1>\n");
  ASSERT_EQ(deleted.status, 0) << cash_book_fixture::screens_tail(deleted);
  receipts.clear();
  for (const cerect_rec& row : fixture::rows_of<cerect_rec>(company.file("ce/cerect.m")))
    receipts.push_back(field_text(row.receipt_number, 10) + " " + row.printed);
  EXPECT_EQ(receipts, (std::vector<std::string>{"0000000042 y"})) << cash_book_fixture::screens_tail(deleted);
}

}  // namespace
