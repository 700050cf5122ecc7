// The customer, supplier and general-address look-ups: their orders and
// start values, the system keys that choose the order, the operator's choice
// of order, tagging, and the address column.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/common/browses/address_column.h"
#include "src/common/browses/customer_browse.h"
#include "src/common/browses/general_address_browse.h"
#include "src/common/tables/general_address_table.h"
#include "tools/run_company.h"
#include "src/datafile/access/file_open.h"
#include "src/purchasing/supplier_browse.h"
#include "src/purchasing/supplier_table.h"

namespace {

// Codes C0001 to C0003 with the alpha codes ZETA, ALPHA and MIDDLE.
const char* const customers = R"(
table slcust.m
row
customer "C0001"
alpha "ZETA"
name "Zeta Ltd"
address1 "1 High Street"
row
customer "C0002"
alpha "ALPHA"
name "Alpha plc"
row
customer "C0003"
alpha "MIDDLE"
name "Middle and Co"
)";

const char* const suppliers = R"(
system PLFILESDD "pl/"
table plsupp.m
row
supplier "S0001"
alpha "ZED"
name "Zed Supplies"
row
supplier "S0002"
alpha "ACORN"
name "Acorn Trading"
)";

// The customer chosen with F9 from the start value, with the sequence
// choice and mode, in a company with the features and system keys.
struct Pick {
  int result;
  std::string code;
  std::string capture;
};
Pick pick_customer(const std::string& tag, const std::string& keys, const char* start, int choice, int mode,
                   const std::vector<const char*>& features = {}, const std::string& settings = "") {
  fixture::RunCompany company(std::string(customers) + settings, tag, features, keys);
  char code[16];
  std::snprintf(code, sizeof code, "%s", start);
  slcust_rec row{};
  const int result = customer_browse(FileHandle(slcust_file_no, 1), code, "", choice, mode, "", 0, 0, 0, &row);
  return {result, code, company.capture()};
}

}  // namespace

TEST(CustomerLookup, StartValuesAndTheOperatorsChoice) {
  const struct {
    const char* tag;
    const char* start;
    int choice;
    const char* keys;
    int result;
    const char* code;
  } cases[] = {
      // Sequence choice 1: alpha order, "a/" starts at the letters, "c/" in code order at five characters.
      {"alpha_prefix", "a/MIDDL", 1, "<F9>\n", 1, "C0003   "},
      {"code_prefix", "c/C000299", 1, "<F9>\n", 1, "C0002   "},
      {"alpha_order", "", 1, "<F9>\n", 1, "C0002   "},
      {"code_order", "", 2, "<F9>\n", 1, "C0001   "},
      // Choice 0: the operator chooses the order; leaving it ends the window.
      {"chosen_alpha", "", 0, "<DOWN><ENTER>\n<F9>\n", 1, "C0002   "},
      {"choice_left", "C0009", 0, "<F1>\n", 0, "C0009"},
      {"abandoned", "C0003", 2, "<F1>\n", 0, "C0003"},
  };
  for (const auto& c : cases) {
    const Pick got = pick_customer(std::string("customer_") + c.tag, c.keys, c.start, c.choice, 0);
    EXPECT_EQ(got.result, c.result) << c.tag;
    EXPECT_EQ(got.code, c.code) << c.tag;
  }
}

TEST(CustomerLookup, TheSystemKeyDecidesWithExtendedLookups) {
  const std::string invalid = "system SLCUSTBROW \"OTHER\"\n";
  const Pick refused = pick_customer("customer_key_invalid", "<ENTER>\n", "", 1, 0, {"DA0389"}, invalid);
  EXPECT_EQ(refused.result, 0);
  EXPECT_NE(refused.capture.find("System key SLCUSTBROW holds no look-up order"), std::string::npos);
  // Mode 99 passes over the key: the sequence choice decides (1 alpha).
  const Pick over = pick_customer("customer_mode_99", "<F9>\n", "", 1, 99, {"DA0389"}, invalid);
  EXPECT_EQ(over.result, 1);
  EXPECT_EQ(over.code, "C0002   ");
  // F8 changes to alpha order at the highlighted customer (ZETA, the last:
  // Down stays on it, where code order would move to C0002).
  const Pick changed = pick_customer("customer_f8", "<F8>\n<DOWN><F9>\n", "", 0, 0, {"DA0389"},
                                     "system SLCUSTBROW \"CODE\"\n");
  EXPECT_EQ(changed.code, "C0001   ");
  EXPECT_NE(changed.capture.find("Customers"), std::string::npos);
}

TEST(SupplierLookup, LeavingTheSevenWayChoiceAbandonsTheWindow) {
  const std::string select = "system PLSUPPBROW \"SELECT\"\n";
  {
    fixture::RunCompany company(std::string(suppliers) + select, "supplier_left", {"DA0389", "DA1000"}, "<F1>\n");
    char code[16] = "S0002";
    plsupp_rec row{};
    EXPECT_EQ(supplier_browse(FileHandle(plsupp_file, 1), code, "", 0, 0, "", 0, 0, &row), 0);
    EXPECT_EQ(*Getfnkey(), 1);
    EXPECT_EQ(*Getgotkey(), 1);
    EXPECT_STREQ(code, "S0002");
  }
  {
    // The seventh order is by name.
    fixture::RunCompany company(std::string(suppliers) + select, "supplier_by_name", {"DA0389", "DA1000"},
                           "<UP><ENTER>\n<F9>\n");
    char code[16] = "";
    plsupp_rec row{};
    EXPECT_EQ(supplier_browse(FileHandle(plsupp_file, 1), code, "", 0, 0, "", 0, 0, &row), 1);
    EXPECT_STREQ(code, "S0002   ");
    EXPECT_NE(company.capture().find("Acorn Trading"), std::string::npos);
  }
}

TEST(SupplierLookup, FurtherOrdersOnlyWithDa1000) {
  fixture::RunCompany company(std::string(suppliers) + "system PLSUPPBROW \"NAME\"\n", "supplier_no_1000", {"DA0389"},
                         "<ENTER>\n");
  char code[16] = "";
  plsupp_rec row{};
  EXPECT_EQ(supplier_browse(FileHandle(plsupp_file, 1), code, "", 0, 0, "", 0, 0, &row), 0);
  EXPECT_NE(company.capture().find("System key PLSUPPBROW holds no look-up order"), std::string::npos);
}

TEST(SupplierLookup, TaggingStillCopiesTheHighlightedCode) {
  fixture::RunCompany company(suppliers, "supplier_tagged", {}, "<F5>\n<DOWN><F9>\n");
  char code[16] = "a/ACORN";
  plsupp_rec row{};
  EXPECT_EQ(supplier_browse_tagged(FileHandle(plsupp_file, 1), code, "", 1, 0, "", 0, 0, &row, 2), 1);
  EXPECT_STREQ(code, "S0001   ");  // ACORN tagged, then ZED highlighted
}

TEST(GeneralAddressLookup, ChoosesFromTheCode) {
  fixture::RunCompany company(R"(
table ceaddr.m
row
code "HQ"
description "Head office, the main building by the river"
name "Main Office"
row
code "WH"
description "Warehouse"
name "Depot"
)",
                         "general_address", {}, "<DOWN><F9>\n");
  char code[16] = "";
  EXPECT_EQ(gen_address_browse(code), -1);
  EXPECT_STREQ(code, "WH        ");
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("Head office, the mai"), std::string::npos);  // the short description: 20 characters
  EXPECT_NE(shown.find("General addresses"), std::string::npos);
}

TEST(AddressColumn, LinesJoinedAndCutTo60) {
  char lines[5][33] = {};
  std::memset(lines[0], 'a', 32);
  std::memset(lines[1], 'b', 32);
  std::strcpy(lines[3], "fourth");
  EXPECT_EQ(address_column(lines[0], 4, 33), std::string(32, 'a') + ";" + std::string(27, 'b'));
  char short_lines[4][34] = {"1 High Street", "  ", "Town", "County"};
  EXPECT_EQ(address_column(short_lines[0], 4, 34), "1 High Street;Town;County");
  char blank_first[2][34] = {"", "Second"};
  EXPECT_EQ(address_column(blank_first[0], 2, 34), "Second");
}
