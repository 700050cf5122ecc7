// Unit definitions and the small run-wide values.
#include <gtest/gtest.h>

#include <string>

#include "src/pricing/units/unit_definitions.h"
#include "tools/pricing_fixture.h"

namespace {

TEST(UnitDefinitions, UnitsAndConversionsOnFile) {
  pricing_fixture::Company company("unit_definitions");
  company.build();
  company.add_unit("EACH", 0);
  company.add_unit("BOX", 0);
  company.add_conversion("EACH", "BOX", '/', 12);
  EXPECT_EQ(unit_exists(1, "EACH"), 1);
  EXPECT_EQ(unit_exists(1, "LITRE"), 0);
  // With 0 as first argument the answer is 1 even for a unit not on file.
  EXPECT_EQ(unit_exists(0, "LITRE"), 1);
  EXPECT_EQ(unit_conversion_exists("EACH", "BOX", " "), 1);
  // A conversion counts only in the direction it was stored, yet a unit converts to itself without
  // any row, as KG does.
  EXPECT_EQ(unit_conversion_exists("BOX", "EACH", " "), 0);
  EXPECT_EQ(unit_conversion_exists("KG", "KG", " "), 1);
  EXPECT_EQ(std::string(unit_description_text(1, "LITRE")), "          ");
}

// Both functions keep state between calls, so the order matters. With 0, kept_mode ignores the 9
// and answers the stored 4; sequence_text steps on with 0 and gives "1" when called with 1.
TEST(UnitDefinitions, KeptModeAndSequenceWrap) {
  EXPECT_EQ(kept_mode(1, 4), 4);
  EXPECT_EQ(kept_mode(0, 9), 4);
  EXPECT_STREQ(sequence_text(1), "1");
  EXPECT_STREQ(sequence_text(0), "2");
  for (long i = 3; i <= 5; ++i) sequence_text(0);
  EXPECT_STREQ(sequence_text(1), "1");
}

}  // namespace
