// The payment-detail tables of contract and service documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/contracts/payments/payment_details.h"
#include "src/datafile/access/row_access.h"
#include "tools/run_company.h"

namespace {

// Contract and service documents have a table each, in different directories. Both start empty, so
// the keys a test reads back are those it wrote.
constexpr const char* payment_tables = R"(
system RBFILESDD "rb/"
system SBFILESDD "sb/"
table rbconp.m
table sbcservp.m
)";

// The charge value is deliberately not zero: the first test can then show that a contract's
// payment row does not keep it.
payment_header cash_header() {
  payment_header header{};
  std::strcpy(header.method, "CASH");
  std::strcpy(header.class_code, "RETAIL");
  std::strcpy(header.description, "Paid in cash");
  header.charge_value = 12.5;
  std::strcpy(header.charge_ind, "Y");
  return header;
}

// The term is zeroed first, so fields not set here are empty. The texts are copied without a
// length check and must fit their fields.
payment_term term_of(const char* number, double amount) {
  payment_term term{};
  std::strcpy(term.term_number, number);
  std::strcpy(term.terms, "30D");
  term.amount = amount;
  std::strcpy(term.payment_type, "BANK");
  return term;
}

// Walks the table in key order, "F" for the first row and "N" for each next one, until a read
// returns 0. An empty table gives an empty list.
std::vector<std::string> stored_keys(int file) {
  std::vector<std::string> keys;
  rbconp_rec row{};  // the larger of the two rows
  char key[121] = "";
  for (const char* mode = "F"; FileRead(file, 1, mode, 1, key, 0, &row, 0); mode = "N") keys.emplace_back(row.key);
  return keys;
}

}  // namespace

TEST(PaymentDetails, WriteStoresTheKeyAndReadGivesTheTermBack) {
  fixture::RunCompany company(payment_tables, "payment_details_write");
  // Mode 1 opens the table and returns its handle, mode 2 closes it, and mode 3 gives -1 once it
  // is closed.
  ASSERT_GE(ContractPaymentHandle(1, 1), 0);
  const payment_header header = cash_header();
  const payment_term term = term_of("001", 99.5);
  ASSERT_EQ(ContractPaymentWrite("C1", &header, &term), 1);
  // The key is 56 characters: the document number filled to 53 with blanks (2 + 51), then the
  // three of the term number.
  EXPECT_EQ(stored_keys(rbconp_file), std::vector<std::string>{"C1" + std::string(51, ' ') + "001"});
  payment_header read_header{};
  payment_term read_term{};
  ASSERT_EQ(ContractPaymentRead("D", "C1", "001", 0, &read_header, &read_term), 1);
  EXPECT_STREQ(read_header.method, "CASH");
  EXPECT_STREQ(read_header.description, "Paid in cash");
  EXPECT_STREQ(read_header.charge_ind, "Y");
  EXPECT_EQ(double{read_header.charge_value}, 0);  // not stored
  EXPECT_STREQ(read_term.term_number, "001");
  EXPECT_STREQ(read_term.terms, "30D");
  EXPECT_EQ(read_term.amount, 99.5);
  // An unknown read mode is refused with 0, although the row exists.
  EXPECT_EQ(ContractPaymentRead("X", "C1", "001", 0, &read_header, &read_term), 0);
  // A contract number of 15 characters is padded to 53 before the term.
  ASSERT_EQ(ContractPaymentWrite("CONTRACT-NUMBER", &header, &term), 1);
  // 15 + 38 is again 53. The new row comes second because "C1" sorts before "CO".
  EXPECT_EQ(stored_keys(rbconp_file)[1], "CONTRACT-NUMBER" + std::string(38, ' ') + "001");
  ContractPaymentHandle(2, 0);
  EXPECT_EQ(ContractPaymentHandle(3, 0), -1);
}

TEST(PaymentDetails, NextReadsStayWithTheDocument) {
  fixture::RunCompany company(payment_tables, "payment_details_next");
  ASSERT_GE(ContractPaymentHandle(1, 1), 0);
  const payment_header header = cash_header();
  for (const auto& [document, number] : {std::pair{"C1", "001"}, {"C1", "002"}, {"C2", "001"}}) {
    const payment_term term = term_of(number, 1);
    ASSERT_EQ(ContractPaymentWrite(document, &header, &term), 1);
  }
  payment_term term{};
  // The direct read places the handle on C1's first term; the "N" read below continues from there
  // and needs no term number.
  ASSERT_EQ(ContractPaymentRead("D", "C1", "001", 0, nullptr, &term), 1);
  ASSERT_EQ(ContractPaymentRead("N", "C1", "", 0, nullptr, &term), 1);
  EXPECT_STREQ(term.term_number, "002");
  EXPECT_EQ(ContractPaymentRead("N", "C1", "", 0, nullptr, &term), 0);  // the first row of C2
  // Not moved back: the row of C2 was passed, the next read meets the end.
  EXPECT_EQ(ContractPaymentRead("N", "C2", "", 0, nullptr, &term), 0);
  // The error code tells the two zero results apart: -4 stands for the end of the table, not for a
  // row of another document.
  EXPECT_EQ(*Geterrcode(), -4);
  // The end of the table put the handle back at its start.
  ASSERT_EQ(ContractPaymentRead("N", "C1", "", 0, nullptr, &term), 1);
  EXPECT_STREQ(term.term_number, "001");
  ContractPaymentHandle(2, 0);
  // The deletion is called with the table closed, and the last check shows that it leaves no
  // handle open. C2's row must survive it.
  ASSERT_EQ(ContractPaymentsDelete("C1"), 1);
  EXPECT_EQ(stored_keys(rbconp_file), std::vector<std::string>{"C2" + std::string(51, ' ') + "001"});
  EXPECT_EQ(ContractPaymentHandle(3, 0), -1);
}

TEST(PaymentDetails, ServiceDocumentsHaveTheirOwnTable) {
  fixture::RunCompany company(payment_tables, "payment_details_service");
  ASSERT_GE(ServicePaymentHandle(1, 1), 0);
  const payment_header header = cash_header();
  const payment_term term = term_of("001", 5);
  ASSERT_EQ(ServicePaymentWrite("S1", &header, &term), 1);
  // A service document's number is filled to 30 characters, not 53, so the whole key has 33.
  EXPECT_EQ(stored_keys(sbcservp_file), std::vector<std::string>{"S1" + std::string(28, ' ') + "001"});
  ASSERT_EQ(ServicePaymentDelete("S1", "001"), 1);
  EXPECT_TRUE(stored_keys(sbcservp_file).empty());
  // Deleting a term that is already gone returns 0.
  EXPECT_EQ(ServicePaymentDelete("S1", "001"), 0);
  ServicePaymentHandle(2, 0);
}
