// Packing key fields into key strings and unpacking them again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/tables/projects/project_keys.h"

namespace {

KEY_CONVERTERS(four_three, 4, 3)

struct TwoFields {
  char first[5];
  char second[4];
};

TEST(KeyConverters, PartsArePaddedAndCutToTheirWidths) {
  struct Case {
    const char* first;
    const char* second;  // may run past its field: only 3 characters are taken
    const char* key;
  } cases[] = {{"AB", "CDEFG", "AB  CDE"}, {"", "", "       "}, {"ABCD", "X", "ABCDX  "}};
  for (const Case& c : cases) {
    char fields[16] = {};
    std::strcpy(fields, c.first);
    std::strcpy(fields + 5, c.second);
    char key[8] = "";
    EXPECT_EQ(four_three_pack(key, fields), 7);
    EXPECT_STREQ(key, c.key) << c.first;
  }
}

TEST(KeyConverters, UnpackingGivesFieldsOfTheirFullWidths) {
  struct Case {
    const char* key;
    const char* first;
    const char* second;
  } cases[] = {{"AB  CDE", "AB  ", "CDE"}, {"AB", "AB  ", "   "}, {"", "    ", "   "}, {"ABCDE", "ABCD", "E  "}};
  for (const Case& c : cases) {
    TwoFields fields;
    std::memset(&fields, 'x', sizeof fields);
    four_three_unpack(c.key, &fields);
    EXPECT_STREQ(fields.first, c.first) << c.key;
    EXPECT_STREQ(fields.second, c.second) << c.key;
  }
}

TEST(KeyConverters, ProjectKeysRoundTrip) {
  // prvt.m: project, kind digit, expense code.
  struct {
    char project[21] = "P1";
    char kind[2] = "2";
    char code[21] = "TRAVEL";
  } fields;
  char key[42];
  prvt_key1_pack(key, &fields);
  EXPECT_EQ(std::string(key), std::string("P1") + std::string(18, ' ') + "2TRAVEL" + std::string(14, ' '));
  decltype(fields) back{};
  prvt_key1_unpack(key, &back);
  EXPECT_EQ(std::string(back.project), "P1" + std::string(18, ' '));
  EXPECT_STREQ(back.kind, "2");
  // A key of one part is a copy padded to its width.
  char single[5] = "AB";
  char key4[5];
  prig_key1_pack(key4, single);
  EXPECT_STREQ(key4, "AB  ");
}

}  // namespace
