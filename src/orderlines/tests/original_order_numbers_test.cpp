// Original and part order numbers: the base of a number, the numbers a new
// original order may take, and a typed number resolved to its original.
#include <gtest/gtest.h>

#include <string>

#include "platform/screen/forms.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/order_number_suffix.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "tools/run_company.h"

namespace {

// Original order ORD1 with its part ORD1/1; order PLAIN with a line but no
// cross-reference.
const char* const orders = R"(
table ophead.m
row
  0 "ORD1"
  338 "5"
row
  0 "ORD1/1"
  338 "5"
row
  0 "PLAIN"
  338 "5"
table opdet.m
row
order_no "PLAIN"
lineno "   1"
16 "P"
table oporigx.m
row
  0 "ORD1/1       1"
  16 "ORD1         1"
  32 "ORD1                "
)";

std::string base(const char* number) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "%s", number);
  order_base_number(text);
  return text;
}

}  // namespace

TEST(OriginalOrderNumbers, BaseSuffixAndPartNumber) {
  struct Case {
    const char* number;
    int suffix;
    const char* base;
    int part;
  };
  const Case cases[] = {
      {"ORD1/12", 2, "ORD1", 12},
      {"ORD1/1    ", 1, "ORD1", 1},
      {"ORD1", 0, "ORD1      ", 0},
      {"A/123", 0, "A/123     ", 0},   // three characters are not a suffix
      {"A/", 0, "A/        ", 0},
      {"ORD1/2       1", 0, "ORD1", 2},  // a line key: its first ten characters count
      {"12/3/4", 1, "12/3", 4},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.number);
    if (std::string(t.number).size() <= 10) {
      EXPECT_EQ(order_suffix_length(t.number), t.suffix);
    }
    EXPECT_EQ(base(t.number), t.base);
    EXPECT_EQ(order_part_number(std::string(t.number).substr(0, 10).c_str()), t.part);
  }
}

TEST(OriginalOrderNumbers, NewOriginalNumbersHoldSixCharactersWithoutSuffix) {
  fixture::RunCompany company("", "orig_number_valid");
  company.script("<ENTER>\n<ENTER>\n");
  EXPECT_EQ(orig_number_valid("ABCDEF    "), -1);
  EXPECT_EQ(orig_number_valid("ABCDEFG"), 0);
  EXPECT_EQ(orig_number_valid("AB/1"), 0);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("ABCDEFG cannot be an original order number"), std::string::npos);
  EXPECT_NE(screens.find("AB/1 cannot be an original order number"), std::string::npos);
}

TEST(OriginalOrderNumbers, TypedNumbersResolveToTheirOriginal) {
  fixture::RunCompany company(orders, "orig_resolve", {"DA0282"});
  company.script("<ENTER>\n<ENTER>\n");
  const int handle = FileHandle(oporigx_file, 1);
  struct Case {
    const char* typed;
    int quiet;
    int answer;
    const char* number;  // afterwards
  };
  const Case cases[] = {
      {"ORD1/1", 1, -1, "ORD1      "},
      {"ORD1/1", 0, -1, "ORD1      "},     // shown: "oo_changed_to"
      {"ORD1", 0, -1, "ORD1"},
      {"PLAIN", 0, 0, "PLAIN"},            // lines but no cross-reference
      {"NEW1", 0, -1, "NEW1"},             // a valid new original number
      {"NEWORDER", 0, 0, "NEWORDER"},      // too long: "invalid_oonum"
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.typed) + (t.quiet ? " quiet" : ""));
    char number[11] = {};
    std::snprintf(number, sizeof number, "%s", t.typed);
    EXPECT_EQ(orig_order_resolve(handle, number, t.quiet), t.answer);
    EXPECT_STREQ(number, t.number);
  }
  const std::string screens = company.capture();
  const auto first = screens.find("Order ORD1/1 is a part of an original order");
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(screens.find("Order ORD1/1 is a part", first + 1), std::string::npos);  // not when quiet
  EXPECT_NE(screens.find("NEWORDER cannot be an original order number"), std::string::npos);

  EXPECT_EQ(is_split_order_part(handle, "ORD1/1"), -1);
  EXPECT_EQ(is_split_order_part(handle, "ORD1"), 0);
  EXPECT_EQ(is_orig_order(handle, "ORD1"), -1);
  EXPECT_EQ(is_orig_order(handle, "PLAIN"), 0);
}
