// The check of a transaction code against the nominal ledger's code table.
#include <gtest/gtest.h>

#include <string>

#include "src/orderlines/coding/transaction_codes.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

// Only status C closes a code: HELD, with status H, is as valid as OPEN. The result is -1 for a
// valid code and 0 otherwise; trailing blanks do not matter, and an empty or blank code is not
// valid.
TEST(TrancoValid, OpenCodesOnly) {
  fixture::RunCompany company(R"(
table bsexhib.m
row
  code "OPEN"
  status ""
row
  code "SHUT"
  status "C"
row
  code "HELD"
  status "H"
)",
                              "tranco-valid-codes");
  const std::string directory = company.file("nl/");
  const struct {
    const char* code;
    int result;
  } cases[] = {{"OPEN", -1}, {"OPEN      ", -1}, {"HELD", -1}, {"SHUT", 0}, {"NONE", 0}, {"", 0}, {"   ", 0}};
  for (const auto& c : cases) EXPECT_EQ(tranco_valid(directory.c_str(), c.code), c.result) << c.code;
}

// The empty code has to be tried first, because the capture keeps what was shown and the message
// of the second call would hide a wrong one from the first.
TEST(TrancoValid, AMissingTableIsToldOnlyWhenACodeIsGiven) {
  fixture::RunCompany company("", "tranco-valid-missing", {}, "<ENTER>\n");
  const std::string directory = company.file("nowhere/");
  EXPECT_EQ(tranco_valid(directory.c_str(), ""), 0);
  EXPECT_EQ(company.capture().find("transaction-code table"), std::string::npos) << "nothing opened";
  EXPECT_EQ(tranco_valid(directory.c_str(), "OPEN"), 0);
  EXPECT_NE(company.capture().find("The transaction-code table cannot be opened"), std::string::npos)
      << company.capture();
}

// The result is 0 just as for an unknown code, so the message is the only thing that tells an
// unreadable row from a missing one.
TEST(TrancoValid, ADamagedRowIsToldAsTheTableNotAsAMissingCode) {
  fixture::RunCompany company(R"(
table bsexhib.m
row
  code "OPEN"
  status ""
)",
                              "tranco-valid-damaged", {}, "<ENTER>\n");
  const std::string directory = company.file("nl/");
  ASSERT_EQ(fixture::damage_rows(directory + "bsexhib.m"), 1);
  EXPECT_EQ(tranco_valid(directory.c_str(), "OPEN"), 0);
  EXPECT_NE(company.capture().find("The transaction-code table cannot be opened"), std::string::npos)
      << company.capture();
}
