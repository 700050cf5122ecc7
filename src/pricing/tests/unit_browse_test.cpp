// The unit browse: a chosen code comes back; with tagging the code stays and
// the tagged units are listed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/screen/browse.h"
#include "platform/screen/screen_session.h"
#include "src/pricing/units/unit_browse.h"
#include "tools/pricing_fixture.h"

namespace {

// The units are on file before the screen starts, and the scripted keys depend on their order:
// BOX, EACH, KG, LITRE.
void start(pricing_fixture::Company& company, const char* keys) {
  company.build();
  for (const char* code : {"BOX", "EACH", "KG", "LITRE"}) company.add_unit(code, 0);
  pricing_fixture::start_screen(company, "stunitd", keys);
}

// The chosen code comes back padded to six characters, which with the terminator fills unit[7].
// Leaving with F1 answers 0 and keeps "EACH" unpadded.
TEST(UnitBrowse, ChoosesFromTheGivenCode) {
  const struct {
    const char* name;
    const char* keys;
    int chosen;
    const char* unit;
  } cases[] = {
      {"unit_pick", "<DOWN>\n<F9>\n", 1, "KG    "},  // starts at EACH
      {"unit_leave", "<DOWN>\n<F1>\n", 0, "EACH"},
  };
  for (const auto& c : cases) {
    pricing_fixture::Company company(c.name);
    start(company, c.keys);
    char unit[7] = "EACH";
    EXPECT_EQ(unit_browse(unit, 0), c.chosen) << c.name;
    EXPECT_STREQ(unit, c.unit) << c.name;
  }
}

TEST(UnitBrowse, TaggingLeavesTheCode) {
  pricing_fixture::Company company("unit_tags");
  // From a blank code the browse starts at BOX: F5 tags it, DOWN goes to EACH, F5 tags that, F9
  // finishes.
  start(company, "<F5>\n<DOWN>\n<F5>\n<F9>\n");
  char unit[7] = "";
  EXPECT_EQ(unit_browse(unit, 2), 1);
  EXPECT_STREQ(unit, "");
  // Asserted because a std::string is built from each pointer below; a null pointer ends the
  // tagged keys.
  ASSERT_NE(brselkey(0), nullptr);
  ASSERT_NE(brselkey(1), nullptr);
  EXPECT_EQ(std::string(brselkey(0)).substr(0, 4), "BOX ");
  EXPECT_EQ(std::string(brselkey(1)).substr(0, 4), "EACH");
  EXPECT_EQ(brselkey(2), nullptr);
}

}  // namespace
