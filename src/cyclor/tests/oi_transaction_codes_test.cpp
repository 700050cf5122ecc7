// Transaction codes of orders and lines: kinds, where they apply, defaults
// and validation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/oi/oi_transaction_codes.h"
#include "tools/run_company.h"

namespace {

// The codes come back through a zero-filled five-byte buffer, so four kind characters still end in
// a null. The result is copied into the returned string before the company goes out of scope.
std::string kinds_of(std::string_view keys, const std::string& tag) {
  fixture::RunCompany company(keys, tag);
  char kinds[5] = {};
  oi_tran_code_kinds(kinds);
  return kinds;
}

// Three different codes, so a check that finds CUSTB where CUSTA belongs shows which customer
// field was read. Everything else in the row stays zero.
slcust_rec customer_with_codes() {
  slcust_rec customer{};
  std::snprintf(customer.text_312, sizeof customer.text_312, "CUSTA");
  std::snprintf(customer.text_324, sizeof customer.text_324, "CUSTB");
  std::snprintf(customer.text_336, sizeof customer.text_336, "CUSTC");
  return customer;
}

}  // namespace

// One character per key, then a flag that is N with no keys and Y in the three cases that set
// some. A blank key gives M, an unexpected "X" gives C, and of "DX" just the D counts.
TEST(TransactionCodes, KindsFromTheThreeKeys) {
  EXPECT_EQ(kinds_of("", "tranco-none"), "MMMN");
  EXPECT_EQ(kinds_of("system OPTRANCOA \"X\"\n", "tranco-x"), "CMMY");
  EXPECT_EQ(kinds_of("system OPTRANCOA \"M\"\nsystem OPTRANCOB \"H\"\nsystem OPTRANCOC \"I\"\n",
                     "tranco-mhi"),
            "CHIY");
  EXPECT_EQ(kinds_of("system OPTRANCOA \"\"\nsystem OPTRANCOB \"DX\"\nsystem OPTRANCOC \"N\"\n",
                     "tranco-dn"),
            "MDNY");
}

// The answers are -1 for yes and 0 for no. A null line asks about the header, a line passed in
// asks about that line, so H and D give opposite answers.
TEST(TransactionCodes, WhereEachKindApplies) {
  ophead_rec header{};
  opdet_rec line{};
  const struct {
    char kind;
    int header, line;
  } cases[] = {{'M', -1, -1}, {'B', -1, -1}, {'C', -1, -1}, {'H', -1, 0},
               {'D', 0, -1},  {'I', 0, 0},   {'N', 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(oi_tran_code_applies(&header, nullptr, c.kind), c.header) << c.kind;
    EXPECT_EQ(oi_tran_code_applies(&header, &line, c.kind), c.line) << c.kind;
  }
}

TEST(TransactionCodes, LineDefaultsByKind) {
  ophead_rec header{};
  std::snprintf(header.tran_code1, sizeof header.tran_code1, "HEAD1");
  std::snprintf(header.tran_code2, sizeof header.tran_code2, "HEAD2");
  std::snprintf(header.tran_code3, sizeof header.tran_code3, "HEAD3");
  const slcust_rec customer = customer_with_codes();
  const struct {
    const char* kinds;
    const char *first, *second, *third;
  } cases[] = {
      {"MMMN", "HEAD1", "HEAD2", "HEAD3"},
      {"BDCY", "CUSTA", "CUSTB", "HEAD3"},
      {"IZCY", "HEAD1", "KEPT2", "HEAD3"},  // an unknown kind leaves the code
  };
  for (const auto& c : cases) {
    // A new line for each case keeps codes from the case before out of the checks. KEPT2 is in
    // place beforehand so that the Z case can show the field untouched.
    opdet_rec line{};
    std::snprintf(line.analysis_code_2, sizeof line.analysis_code_2, "KEPT2");
    oi_tran_code_defaults(&header, &line, &customer, "details", c.kinds);
    EXPECT_STREQ(line.analysis_code_1, c.first) << c.kinds;
    EXPECT_STREQ(line.analysis_code_2, c.second) << c.kinds;
    EXPECT_STREQ(line.analysis_code_3, c.third) << c.kinds;
  }
}

// With a null line the header itself is filled, and here M takes the customer's code, where on a
// line it takes the header's.
TEST(TransactionCodes, HeaderDefaultsFromTheCustomerWhereTheyApply) {
  ophead_rec header{};
  const slcust_rec customer = customer_with_codes();
  oi_tran_code_defaults(&header, nullptr, &customer, "header_details", "BHMY");
  EXPECT_STREQ(header.tran_code1, "CUSTA");
  EXPECT_STREQ(header.tran_code2, "CUSTB");
  EXPECT_STREQ(header.tran_code3, "CUSTC");
}

TEST(TransactionCodes, ValidatedAsAnalysisCodesWhereTheyApply) {
  // Two ENTER keys are scripted for the two calls below that fail with a message on the screen.
  fixture::RunCompany company(R"(
table cenatype.m
row
  type "011"
  validation "v"
row
  type "012"
  validation "m"
table cenacode.m
row
  narr_key "011GOOD"
  description "A good code"
)",
                         "tranco-valid", {}, "<ENTER>\n<ENTER>\n");
  ophead_rec header{};
  opdet_rec line{};
  int failing = 0;
  std::snprintf(line.analysis_code_1, sizeof line.analysis_code_1, "GOOD");
  std::snprintf(line.analysis_code_2, sizeof line.analysis_code_2, "ANY");
  // Kind "I" on code 2 is never checked; type 013 is not set up, so passes.
  EXPECT_EQ(oi_tran_codes_valid(&header, &line, 11, 12, 13, &failing, 0, "CICY"), -1);
  // Kind "M" with master flag 0 is an analysis code of type 011.
  std::snprintf(line.analysis_code_1, sizeof line.analysis_code_1, "WRONG");
  // With type 011 the code WRONG has no row "011WRONG", so the call returns 0 and puts the type
  // number 11 in failing.
  EXPECT_EQ(oi_tran_codes_valid(&header, &line, 11, 12, 13, &failing, 0, "MMMN"), 0);
  EXPECT_EQ(failing, 11);
  // A blank code of a mandatory type fails on its own field.
  std::snprintf(line.analysis_code_1, sizeof line.analysis_code_1, "GOOD");
  // Code 1 is good again by now; otherwise the check would fail on type 11 before reaching the
  // blank code 2.
  line.analysis_code_2[0] = '\0';
  EXPECT_EQ(oi_tran_codes_valid(&header, &line, 11, 12, 13, &failing, 0, "MMMN"), 0);
  EXPECT_EQ(failing, 12);
  EXPECT_NE(company.capture().find("Analysis code 1 WRONG is not on file"), std::string::npos);
  EXPECT_NE(company.capture().find("Analysis code 2 must be given"), std::string::npos);
  // Line kind "H" codes are not the line's: nothing to check.
  EXPECT_EQ(oi_tran_codes_valid(&header, &line, 11, 12, 13, &failing, 0, "HHHY"), -1);
}

// A master code 1 is one of the nominal ledger's transaction codes, kept in
// the nominal ledger's data directory.
TEST(TransactionCodes, AMasterCodeIsLookedUpInTheNominalLedger) {
  // T1 and T9 are both on file and differ in status, so the refusal of T9 comes from its status
  // "C" and not from a missing row.
  fixture::RunCompany company(R"(
table bsexhib.m
row
  code "T1"
  status ""
row
  code "T9"
  status "C"
)",
                              "tranco-master", {}, "<ENTER>\n");
  ophead_rec header{};
  opdet_rec line{};
  int failing = 0;
  std::snprintf(line.analysis_code_1, sizeof line.analysis_code_1, "T1");
  EXPECT_EQ(oi_tran_codes_valid(&header, &line, 11, 12, 13, &failing, -1, "MNNY"), -1) << company.capture();
  std::snprintf(line.analysis_code_1, sizeof line.analysis_code_1, "T9");
  EXPECT_EQ(oi_tran_codes_valid(&header, &line, 11, 12, 13, &failing, -1, "MNNY"), 0);
  // A failed master lookup still reports the type number passed for code 1.
  EXPECT_EQ(failing, 11);
}
