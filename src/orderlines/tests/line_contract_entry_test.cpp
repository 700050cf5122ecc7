// The contract fields of a line typed in the real order entry program: the
// details form shows the flag, the customer's contract count, the contract,
// coverage group, system and main-component flag, and the line stores what
// the operator typed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

// With service contracts installed, C1 may use contract K1, whose only
// coverage group is G1. P1's contract model leaves the flag to the operator.
std::string company_with_contracts() {
  std::string text = company_text();
  const std::string off = "system RB_INSTAL \"NO\"";
  text.replace(text.find(off), off.size(), "system RB_INSTAL \"YES\"");
  const std::string plain_list = "table oplist.m\ntable oppick.m\n";
  text.replace(text.find(plain_list), plain_list.size(), "table oppick.m\n");
  const std::string c1 = "alpha \"FIRST\"\n";
  text.replace(text.find(c1), c1.size(), c1 + "  381 \"L\"\n");
  text += R"(
table oplist.m
row
  list_code "L"
row
  list_code "L"
  product "P1"
  price 10.0
table cevatmat.m
row
  0 "          "
  10 "          "
  52 "V20"
system OPSUPPVAT "NO"
system RBFILESDD "rb/"
system WORKDD "work/"
table rbconth.m
row
  contract_number "K1"
  contract_status "A"
table rbcontu.m
row
  contract_number "K1"
  customer "C1"
table rbcontc.m
row
  contract_number "K1"
  coverage_group "G1"
table rbcoveq.m
table rbincom.m
table rbmod.m
row
  model_number "P1"
  72 "V"
table opdetr.m
)";
  return text;
}

opdet_xstruct stored_line_extension(const char* key_text) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  opdet_rec line{};
  opdet_xstruct extension{};
  FXSelect(opdet_file, 155);
  EXPECT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key, 0, &line, &extension, 0, 0, sizeof extension));
  return extension;
}

}  // namespace

// P1, quantity 5; Up from the quantity reaches the contract fields from the
// last: main component "Y", the system left blank, the contract (K1, taken
// as the customer's only one) left as it is, the flag "E"; F9 refuses the
// blank system and returns to it; SYS1 and F9 take the line, with the
// coverage group of K1; F9 on the price and value, F1, F9 releases.
TEST(LineContractEntry, TheOperatorTypesTheContractFieldsOfAnEquipmentLine) {
  const fixture::RunCompany company(company_with_contracts(), "line-contract-entry");
  std::filesystem::create_directories(company.file("work"));
  const fixture::ProgramRun run =
      order_entry(company, header_keys +
                               "01\nP1<F9>\n5<UP>\nY<UP>\n<UP>\n<UP>\nE<F9>\n<ENTER>\nSYS1<F9>\n"
                               "<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  for (const char* shown : {"Contract details Contracted   (1)", "Coverage group G1", "Contract K1"})
    EXPECT_NE(run.capture.find(shown), std::string::npos) << shown << run.capture;
  EXPECT_NE(run.capture.find("Enter the system number"), std::string::npos) << run.capture;
  const opdet_xstruct ext = stored_line_extension("000043       1");
  EXPECT_STREQ(ext.contracted, "E");
  EXPECT_STREQ(ext.contract_number, "K1             ");
  EXPECT_STREQ(ext.coverage_group, "G1        ");
  EXPECT_STREQ(ext.temp_system_number, "SYS1");
  EXPECT_STREQ(ext.main_component, "Y");
}
