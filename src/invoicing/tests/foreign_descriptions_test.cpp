// Foreign-language descriptions: the look-up in either table and the
// removal of an item's descriptions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/invoicing/items/foreign_descriptions.h"
#include "tools/run_company.h"

namespace {

constexpr const char* descriptions = R"(
table stfdesc.m
row
  0 "01WIDGET              FR        "
  34 "Gadget bleu"
  55 "Gadget bleu en acier"
row
  0 "01WIDGET              DE        "
  34 "Blaues Teil"
  55 "Blaues Teil aus Stahl"
row
  0 "01WIDGETS             FR        "
  34 "Autre"
table afdesc.m
row
  0 "01WIDGET              FR        "
  34 "Bidule"
)";

TEST(ForeignDescriptions, ALookUpFindsTheLanguageInTheTableAsked) {
  fixture::RunCompany company(descriptions, "foreign_look_up");
  char short_text[21] = "old", long_text[41] = "old";
  EXPECT_EQ(foreign_description("01", "WIDGET", "FR", short_text, long_text, 0, 0), -1);
  EXPECT_STREQ(short_text, "Gadget bleu");
  EXPECT_STREQ(long_text, "Gadget bleu en acier");
  EXPECT_EQ(foreign_description("01", "WIDGET", "FR", short_text, long_text, 0, 1), -1);
  EXPECT_STREQ(short_text, "Bidule");
  EXPECT_EQ(foreign_description("01", "WIDGET", "ES", short_text, long_text, 0, 0), 0);
  EXPECT_STREQ(short_text, "");
  EXPECT_STREQ(long_text, "");
}

TEST(ForeignDescriptions, RemovingAnItemsDescriptionsLeavesOtherItems) {
  fixture::RunCompany company(descriptions, "foreign_delete");
  char short_text[21], long_text[41];
  EXPECT_EQ(foreign_descriptions_delete("01", "WIDGET", 0), -1);
  EXPECT_EQ(foreign_description("01", "WIDGET", "FR", short_text, long_text, 0, 0), 0);
  EXPECT_EQ(foreign_description("01", "WIDGET", "DE", short_text, long_text, 0, 0), 0);
  EXPECT_EQ(foreign_description("01", "WIDGETS", "FR", short_text, long_text, 0, 0), -1);
  EXPECT_EQ(foreign_description("01", "WIDGET", "FR", short_text, long_text, 0, 1), -1);  // the other table
}

}  // namespace
