// Filling the wildcards of one segment of a nominal code.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/purchasing/coding/code_segments.h"

namespace {

// Each wildcard of the chosen dash-separated segment takes the next non-blank character of the
// text: " 5 6" turns segment 2 of "1?-?0?" into "506". Wildcards stay when the text runs out, and
// surplus text is dropped.
TEST(CodeSegments, FillsOnlyTheNamedSegment) {
  const struct {
    int segment;
    const char* code;
    const char* text;
    const char* filled;
  } cases[] = {{1, "?1-200", "4", "41-200"},        {2, "1?-?0?", " 5 6", "1?-506"},
               {1, "??\?-9", "4", "4?\?-9"},          {3, "?\?-??", "12", "?\?-??"},
               {2, "A-?\?-?", "7890", "A-78-?"},     {1, "100-200", "4", "100-200"}};
  for (const auto& c : cases) {
    char code[17];
    std::snprintf(code, sizeof code, "%s", c.code);
    fill_code_segment(c.segment, code, c.text);
    EXPECT_STREQ(code, c.filled) << c.code << " " << c.segment;
  }
  char code[17] = "?1-200";
  // Null text is accepted and changes nothing.
  fill_code_segment(1, code, nullptr);
  EXPECT_STREQ(code, "?1-200");
}

}  // namespace
