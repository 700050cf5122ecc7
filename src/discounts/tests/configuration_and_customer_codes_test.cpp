// The configuration look-up and the look-up of a customer's own product
// codes: the choice comes back in the caller's text, leaving keeps it, and
// only the customer's codes are listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/discounts/configurations/configuration_browse.h"
#include "src/discounts/customer_product_info.h"
#include "tools/run_company.h"

namespace {

// In product order C2's NUT lies between C1's BOLT and WASHER, so a list that failed to filter by
// customer would stop on NUT after one DOWN.
const char* const rows = R"(
table ophdcon.m
row
config_code "DESK-SET"
description "Desk with two drawers"
dp "0"
row
config_code "SHELF-SET"
description "Shelving, five bays"
dp "2"
table opcustin.m
row
product "BOLT"
customer "C1"
customer_product "XB-1"
short_description "Their bolt"
row
product "NUT"
customer "C2"
customer_product "XB-2"
short_description "Other nut"
row
product "WASHER"
customer "C1"
customer_product "XW-9"
short_description "Their washer"
)";

TEST(ConfigurationLookup, ChoiceGivesCodeAndDescription) {
  const struct {
    const char* keys;
    // -1 when a row is taken with F9, 0 when F1 leaves.
    int chosen;
    const char* text;  // code and, from byte 21, description
  } cases[] = {{"<DOWN>\n<F9>\n", -1, "SHELF-SET           |Shelving, five bays"}, {"<F1>\n", 0, "DESK|"}};
  for (const auto& c : cases) {
    fixture::RunCompany company(rows, "config_lookup", {}, c.keys);
    // Code in bytes 0 to 19, its null at 20, the description from 21; the initialiser zeroes the
    // rest, so after F1 byte 21 is still null and the text reads "DESK|".
    char text[62] = "DESK";
    EXPECT_EQ(config_browse_pick(text), c.chosen);
    EXPECT_EQ(std::string(text) + "|" + (text[21] ? text + 21 : ""), c.text);
    EXPECT_NE(company.capture().find("Desk with two drawers"), std::string::npos);
  }
}

TEST(CustomerCodesLookup, ListsTheCustomersCodesAndGivesTheProduct) {
  // Both browses below draw on this one key script: DOWN and F9 serve the first, F1 the second.
  fixture::RunCompany company(rows, "customer_codes", {}, "<DOWN>\n<F9>\n<F1>\n");
  char product[21] = "";
  EXPECT_EQ(customer_product_browse("C1", product), 1);
  EXPECT_EQ(std::string(product), "WASHER              ");
  // Captured before the C2 browse, whose own list may show "Other nut".
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("Their bolt"), std::string::npos);
  EXPECT_EQ(shown.find("Other nut"), std::string::npos);

  char kept[21] = "BOLT";
  EXPECT_EQ(customer_product_browse("C2", kept), 0);
  EXPECT_EQ(std::string(kept), "BOLT");
}

}  // namespace
