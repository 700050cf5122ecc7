// Segment structures: parsing, checking typed codes and putting hyphens back.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "src/datafile/code_structure.h"

namespace {

std::array<int, kCodeSegments> parse(const char* structure, int* result = nullptr) {
  std::array<int, kCodeSegments> lengths;
  lengths.fill(-7);
  const int last = code_structure_parse(structure, lengths.data());
  if (result) *result = last;
  return lengths;
}

TEST(CodeStructure, ParsesSegmentLengths) {
  int last = -1;
  EXPECT_EQ(parse("3-2-4", &last), (std::array<int, 5>{3, 2, 4, 0, 0}));
  EXPECT_EQ(last, 4);
  EXPECT_EQ(parse("10"), (std::array<int, 5>{10, 0, 0, 0, 0}));
  EXPECT_EQ(parse("", &last), (std::array<int, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(last, 0);
  EXPECT_EQ(parse("1-2-3-4-5"), (std::array<int, 5>{1, 2, 3, 4, 5}));
}

TEST(CodeStructure, MoreThanFiveSegmentsKeepTheFirstFive) {
  // The lengths array has five places: a sixth segment must not be written.
  struct Guarded {
    int lengths[kCodeSegments];
    int after = 12345;
  } guarded{};
  int last = code_structure_parse("1-2-3-4-5-6-7", guarded.lengths);
  EXPECT_EQ(guarded.after, 12345);
  EXPECT_EQ(std::vector<int>(guarded.lengths, guarded.lengths + 5), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(last, 5);
}

TEST(CodeStructure, OnlyThirtyCharactersAreScanned) {
  // The fifth segment runs past character 30: its end lies outside the scan.
  const char structure[] = "1-1-1-1-000000000000000000000000009";
  EXPECT_EQ(parse(structure), (std::array<int, 5>{1, 1, 1, 1, 0}));
}

struct CheckCase {
  const char* code;
  int answer;
  const char* rewritten;
};

TEST(CodeStructure, ChecksTypedCodes) {
  const int lengths[kCodeSegments] = {3, 2, 4, 0, 0};
  const CheckCase cases[] = {
      {"123456789", 0, "123-45-6789"}, {"12-345-6789", 0, "123-45-6789"}, {"12345", 2, "123-45"},
      {"123", 1, "123"},               {"1234", -1, "1234"},              {"123.45678", -1, "123.45678"},
      {"12345678901234567", -1, "12345678901234567"}, {"123 45", -1, "123 45"},
      {"ab1cd2345   ", 0, "ab1-cd-2345"},
  };
  for (const CheckCase& c : cases) {
    char code[40] = {};
    std::strcpy(code, c.code);
    EXPECT_EQ(code_structure_check(code, lengths, sizeof code - 1), c.answer) << c.code;
    EXPECT_STREQ(code, c.rewritten) << c.code;
  }
}

TEST(CodeStructure, FiveSegmentsFilled) {
  const int lengths[kCodeSegments] = {1, 2, 3, 4, 5};
  char code[40] = "123456789012345";
  EXPECT_EQ(code_structure_check(code, lengths, sizeof code - 1), 0);
  EXPECT_STREQ(code, "1-23-456-7890-12345");
}

// The hyphens must fit the caller's field: a code of 16 characters in a
// 16-character field cannot take them and is refused, left as it was.
TEST(CodeStructure, HyphensMustFitTheField) {
  const int lengths[kCodeSegments] = {4, 4, 4, 4, 0};
  char field[17] = "1234567890123456";
  EXPECT_EQ(code_structure_check(field, lengths, sizeof field - 1), -1);
  EXPECT_STREQ(field, "1234567890123456");
  char wider[20] = "1234567890123456";
  EXPECT_EQ(code_structure_check(wider, lengths, sizeof wider - 1), 0);
  EXPECT_STREQ(wider, "1234-5678-9012-3456");
}

TEST(CodeStructure, HyphensOnlyInsideTheCode) {
  const int lengths[kCodeSegments] = {3, 2, 4, 0, 0};
  char out[40];
  code_hyphens_insert(lengths, out, "12345");
  EXPECT_STREQ(out, "123-45");
  code_hyphens_insert(lengths, out, "1234567890");  // every boundary inside the code
  EXPECT_STREQ(out, "123-45-6789-0");
}

}  // namespace
