// VAT code checks, rates, accounts, replacement codes and the VAT matrix.
#include <gtest/gtest.h>

#include <cstring>

#include "src/pricing/vat/vat_codes.h"
#include "tools/pricing_fixture.h"
#include "tools/test_rows.h"

namespace {

TEST(VatCodes, ReadRateAndAccount) {
  pricing_fixture::Company company("vat_read");
  company.build();
  company.add_vat_code("S", 20, "   ", "4000-VAT");
  double rate = -1;
  EXPECT_EQ(vat_rate("S", &rate, 0), -1);
  EXPECT_DOUBLE_EQ(rate, 20);
  EXPECT_EQ(vat_rate("X", &rate, 0), 0);
  EXPECT_DOUBLE_EQ(rate, 0);
  EXPECT_EQ(vat_code_read("   ", nullptr, 0, 1, nullptr, nullptr), -1);  // blank allowed
  EXPECT_EQ(vat_code_read("   ", nullptr, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(vat_code_read("S", nullptr, 0, 0, "R", nullptr), -1);  // ledgers ignored without DA0370
  char account[32] = "old";
  EXPECT_EQ(vat_account("S", account, 0), -1);
  EXPECT_STREQ(account, "4000-VAT");
  EXPECT_EQ(vat_account("X", account, 0), 0);
  EXPECT_STREQ(account, "");
  EXPECT_EQ(vat_account_for_ledger("S", account, 0, "P", "PENDING"), -1);
  EXPECT_STREQ(account, "PENDING");
  EXPECT_EQ(vat_account_for_ledger("S", account, 0, "R", "PENDING"), -1);
  EXPECT_STREQ(account, "4000-VAT");
}

TEST(VatCodes, MissingCodeEndsTheRunInFatalModes) {
  pricing_fixture::Company company("vat_fatal");
  company.build();
  double rate = 0;
  EXPECT_DEATH(vat_rate("X", &rate, 1), "VAT code X");
  EXPECT_DEATH(vat_rate("   ", &rate, 2), "default VAT code is blank");
}

// A code row that cannot be read is no missing code: the silent reads end
// the run too, rather than give no rate or no non-recoverable share.
TEST(VatCodes, ACodeRowThatCannotBeReadEndsTheRun) {
  pricing_fixture::Company company("vat_damaged");
  company.build();
  company.add_vat_code("S", 20);
  ASSERT_EQ(fixture::damage_rows(company.path_of("cevat")), 1);
  double rate = 0;
  EXPECT_DEATH(vat_non_recov_rate("S", &rate, 0, ""), "cevat.m cannot be read");
  EXPECT_DEATH(vat_rate("S", &rate, 0), "cevat.m cannot be read");
  EXPECT_DEATH(vat_code_read("S", nullptr, -1, 0, nullptr, nullptr), "cevat.m cannot be read");
}

TEST(VatCodes, SubstituteOneLevel) {
  pricing_fixture::Company company("vat_substitute");
  company.build();
  company.add_vat_code("A", 20, "B");
  company.add_vat_code("B", 5, "C");
  company.add_vat_code("C", 0);
  company.add_vat_code("M", 10, "M");
  char code[4] = "A", old[4] = "zz";
  EXPECT_EQ(vat_code_substitute(code, old, ""), 1);
  EXPECT_STREQ(code, "B  ");  // not replaced again
  EXPECT_STREQ(old, "A");
  std::strcpy(code, "C");
  EXPECT_EQ(vat_code_substitute(code, old, ""), 0);
  EXPECT_STREQ(code, "C");
  EXPECT_STREQ(old, "   ");
  std::strcpy(code, "M");
  EXPECT_EQ(vat_code_substitute(code, old, ""), 1);  // itself as its replacement
  EXPECT_STREQ(code, "M  ");
  EXPECT_STREQ(old, "M");
  std::strcpy(code, "   ");
  EXPECT_EQ(vat_code_substitute(code, old, ""), 0);
  EXPECT_EQ(vat_code_substitute_b("A"), 1);
  EXPECT_EQ(vat_code_substitute_b("C"), 0);
}

TEST(VatCodes, MatrixAttempts) {
  pricing_fixture::Company company("vat_matrix");
  company.build();
  char code[4] = {};
  EXPECT_EQ(vat_matrix_lookup(code, "CUST", "PROD", "D"), 5);  // no row: the default
  EXPECT_STREQ(code, "D");
  company.add_matrix_row("", "CUST", "C1");  // customer class only
  EXPECT_EQ(vat_matrix_lookup(code, "CUST", "PROD", "D"), 3);
  EXPECT_STREQ(code, "C1 ");
  EXPECT_EQ(vat_matrix_lookup(code, "CUST", "OTHER", "D"), 3);
  company.add_matrix_row("PROD", "", "P1");
  EXPECT_EQ(vat_matrix_lookup(code, "NEW", "PROD", "D"), 4);
  EXPECT_STREQ(code, "P1 ");
  company.add_matrix_row("PROD", "CUST", "PC");
  EXPECT_EQ(vat_matrix_lookup(code, "CUST", "PROD", "D"), 2);
  EXPECT_STREQ(code, "PC ");
}

// A matrix row that cannot be read is not a missing one: the line would
// take the customer class's code, or the default. The run ends.
TEST(VatCodes, AMatrixRowThatCannotBeReadEndsTheRun) {
  pricing_fixture::Company company("vat_matrix_damaged");
  company.build();
  company.add_matrix_row("", "CUST", "C1");
  company.add_matrix_row("PROD", "CUST", "PC");
  ASSERT_EQ(fixture::damage_rows(company.path_of("cevatmat"), "WHERE substr(CAST(k1 AS TEXT), 1, 4) = 'PROD'"), 1);
  char code[4] = {};
  EXPECT_DEATH(vat_matrix_lookup(code, "CUST", "PROD", "D"), "cevatmat.m cannot be read");
}

}  // namespace
