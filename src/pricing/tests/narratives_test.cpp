// The entry format of a narrative type's codes.
#include <gtest/gtest.h>

#include <string>

#include "src/pricing/narratives.h"
#include "tools/run_company.h"

namespace {

TEST(NarrativeFormat, TheTypesFormatOrTenCharacters) {
  fixture::RunCompany company(R"(
table cenatype.m
row
type "006"
validation "v"
code_format "S6"
row
type "007"
validation "v"
)",
                       "narrative_format");
  narrative_caches_reset();
  EXPECT_STREQ(narrative_format("006"), "S6");
  EXPECT_STREQ(narrative_format("007"), "S10");  // no format of its own
  EXPECT_STREQ(narrative_format("008"), "S10");  // no such type
  EXPECT_STREQ(narrative_format("000"), "S10");
}

}  // namespace
