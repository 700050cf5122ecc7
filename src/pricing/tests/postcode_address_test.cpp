// Postcode placement in the last address line by "POSTCODE".
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/pricing/postcode_address.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/test_company.h"

namespace {

// The last address line of a customer row after postcode_address, with
// "POSTCODE" set to mode (no key at all for null).
std::string placed(const char* mode, const char* line, const char* postcode, const char* kind = "OP") {
  std::string text = "system OPFILESDD \"op\"\n";
  if (mode) text += std::string("system POSTCODE \"") + mode + "\"\n";
  fixture::TestCompany company(text, "postcode");
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(company.path());
  slcust_rec row{};
  std::strcpy(row.address[3], line);
  std::strcpy(row.postcode, postcode);
  postcode_address(&row, kind);
  dbi_close(-1, 0);
  std::filesystem::current_path(old);
  return row.address[3];
}

}  // namespace

TEST(PostcodeAddress, ModesPlaceThePostcode) {
  const std::string twenty = "12345678901234567890";
  EXPECT_EQ(placed("C", twenty.c_str(), "AB1 2CD"), twenty + "     AB1 2CD");
  EXPECT_EQ(placed("CENTRE", std::string(31, 'x').c_str(), "AB1 2CD"), std::string(31, 'x'));  // no room
  EXPECT_EQ(placed("O", "Northtown", "AB1 2CD"), "AB1 2CD" + std::string(25, ' '));
  EXPECT_EQ(placed("L", "Northtown", "AB1 2CD"), "Northtown AB1 2CD" + std::string(15, ' '));
  EXPECT_EQ(placed("L", std::string(30, 'y').c_str(), "AB1 2CD"), std::string(30, 'y') + " A");
  EXPECT_EQ(placed("C", "", "AB1 2CD"), "AB1 2CD" + std::string(25, ' '));  // empty line: postcode alone
}

TEST(PostcodeAddress, NoModeOrAnotherKindLeavesTheLine) {
  EXPECT_EQ(placed(nullptr, "Northtown", "AB1 2CD"), "Northtown");
  EXPECT_EQ(placed(" ", "Northtown", "AB1 2CD"), "Northtown");
  EXPECT_EQ(placed("O", "Northtown", "AB1 2CD", "X"), "Northtown");
}

// Purchase-order headers and kind "C" keep the postcode at byte 505; kind
// "C" lines are 30 characters wide in mode "C".
TEST(PostcodeAddress, PurchaseOrderAndKindCRows) {
  fixture::TestCompany company("system POSTCODE \"C\"\n", "postcode_kinds");
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(company.path());
  const std::string twenty = "12345678901234567890";
  for (const auto& [kind, placed_line] :
       {std::pair{"PO", twenty + "     AB1 2CD"}, std::pair{"C", twenty + "   AB1 2CD"}}) {
    char row[1100] = {};
    std::strcpy(row + 156, twenty.c_str());
    std::strcpy(row + 505, "AB1 2CD");
    postcode_address(row, kind);
    EXPECT_EQ(std::string(row + 156), placed_line) << kind;
  }
  dbi_close(-1, 0);
  std::filesystem::current_path(old);
}
