// Hyphenated codes, bin codes with their check letter, and a supplier's
// lead time for a stock item.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/common/bin_code.h"
#include "src/common/hyphenated_code.h"
#include "src/common/supplier_lead_time.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/stock/stock_lead_time.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Checks three helpers by their answers and by the text they leave in the caller's buffers. The
// hyphen and bin code cases run from tables, each on a fresh copy because the functions write into
// the code they are given. The lead time cases build a company with or without posinf.m and
// compare the supplier's days with the item's own. The case that ends the run is started in a
// child process.
TEST(HyphenatedCode, SegmentsByPatternTextOrList) {
  // A list of segment lengths ends at its 0. Lengths 2 and 3 hold five characters, so ABCDEF gives
  // AB-CDE and the answer 1 for the F left over.
  const int two_three[] = {2, 3, 0};
  const std::string sixty_digits(60, '9');
  const struct {
    const char* code;
    const void* pattern;
    const char* type;
    const char* out;
    int answer;
  } cases[] = {
      {"123456789", "3-2-4", "S", "123-45-6789", 0},
      {"12345", "3-2-4", "S", "123-45", 0},
      {"1234567890", "3-2-4", "S", "123-45-6789", 1},
      {"12-3 45", "3-2-4 ", "S", "123-45", 0},  // hyphens and blanks of the code go first
      {"ABCDEF", two_three, "", "AB-CDE", 1},
      {"AB", two_three, "", "AB", 0},
      // Work-buffer bounds: a pattern text over 31 characters, a result over 49.
      {"12345", "1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1", "S", "", 1},
      {sixty_digits.c_str(), "9-9-9-9-9-9", "S", "", 1},
  };
  for (const auto& c : cases) {
    char code[80];
    std::strcpy(code, c.code);
    // The x shows that a refused pattern or result empties the output and does not merely leave
    // it.
    char out[50] = "x";
    EXPECT_EQ(hyphenate_code(out, code, c.pattern, c.type), c.answer) << c.code;
    EXPECT_STREQ(out, c.out) << c.code;
    // The hyphens are taken out of the caller's own buffer, not only out of the result.
    EXPECT_EQ(std::strchr(code, '-'), nullptr);
  }
}

TEST(BinCode, CheckLettersAreFilledInAndVerified) {
  // The second argument points just past the last character, so the range is AB1 without its
  // terminator.
  EXPECT_EQ(bin_check_letter("AB1", "AB1" + 3), 'G');
  // Here @ takes a letter, # a digit and ? the check letter, while the hyphen stands for itself.
  const char* const format = "@@-##?";
  const char* const placeholders = "@#*?";
  // The expected letter comes from the function itself, so the cases below test that the check
  // agrees with it, not which letter it is.
  const char letter = bin_check_letter("AB-12", "AB-12" + 5);
  const std::string completed = std::string("AB-12") + letter;
  const struct {
    std::string code;
    int verify;
    int answer;
  } cases[] = {
      {"AB-12", 0, 0},                                         // completed
      {"AB-12?", 0, 0},                                        // the placeholder is replaced
      {"AB-12?", 1, 1},                                        // verifying wants the letter itself
      {completed, 1, 0},
      {std::string("AB-12") + char(letter == 'A' ? 'B' : 'A'), 0, 1},
      {"A1-12", 0, 2},                                         // a digit where a letter goes
      {completed + "ZZZZZZZ", 0, 2},                           // cut to 11, still too long
  };
  for (const auto& c : cases) {
    char code[20];
    std::strcpy(code, c.code.c_str());
    // The answers are 0 for an accepted code, 1 for a wrong or absent check letter and 2 for a
    // code that does not fit the format.
    EXPECT_EQ(bin_code_check(format, placeholders, code, c.verify), c.answer) << c.code;
    // A refused code must come back as it was passed in, even the one of 13 characters that is cut
    // for the check.
    EXPECT_EQ(std::string(code), c.answer == 0 ? completed : c.code) << c.code;
  }
  char any[20] = "whatever";
  EXPECT_EQ(bin_code_check("", placeholders, any, 1), 0);
}

// The format has eleven letter places and no check letter, so the first eleven of the 13
// characters fit and the cut code is written back.
TEST(BinCode, ALongCodeIsCutToElevenCharacters) {
  char code[20] = "ABCDEFGHIJKLM";
  EXPECT_EQ(bin_code_check("@@@@@@@@@@@", "@#*?", code, 0), 0);
  EXPECT_STREQ(code, "ABCDEFGHIJK");
}

stock_rec item(double own_lead_time) {
  stock_rec row{};
  // Copied without a terminator, because supplier_lead_time reads the warehouse and product as one
  // text from the start of the row, here W1BOLT.
  std::memcpy(row.warehouse, "W1", 2);
  std::strcpy(row.product, "BOLT");
  // The lead time is set by its byte offset in the row; memcpy does this whatever the alignment
  // there.
  std::memcpy(reinterpret_cast<char*>(&row) + stock_lead_time_offset, &own_lead_time, sizeof own_lead_time);
  return row;
}

TEST(SupplierLeadTime, TheSuppliersOwnElseTheItems) {
  fixture::RunCompany company(R"(
system POFILESDD "po/"
table posinf.m
row
supplier_item "SUPP1   W1BOLT"
lead_time 5.75
row
supplier_item "SUPP2   W1BOLT"
lead_time -1.0
)",
                         "supplier_lead_time");
  const stock_rec bolt = item(12.5);
  // The cast to whole days drops the fraction: 5.75 gives 5, and the item's 12.5 gives 12 below.
  EXPECT_EQ(supplier_lead_time("SUPP1", &bolt, "po"), 5);
  EXPECT_EQ(supplier_lead_time("SUPP2", &bolt, "po"), 12);  // not set
  EXPECT_EQ(supplier_lead_time("SUPP3", &bolt, "po"), 12);  // no row
}

TEST(SupplierLeadTime, NothingWithoutTheTable) {
  fixture::RunCompany company("", "supplier_lead_time_none");
  const stock_rec bolt = item(12.5);
  // A table that cannot be opened gives 0 and not the item's 12, unlike a row that is not there.
  EXPECT_EQ(supplier_lead_time("SUPP1", &bolt, "po"), 0);
}

// A supplier's row that cannot be read does not give way to the item's own
// lead time (12): the run ends.
TEST(SupplierLeadTime, AnUnreadableRowEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code tells the outcomes apart: 1 is the expected stop, 2 means the item's 12 days
  // were used, 3 that the fixture did not damage exactly one row, and 0 any other lead time.
  EXPECT_EXIT(
      {
        fixture::RunCompany company(R"(
system POFILESDD "po/"
table posinf.m
row
supplier_item "SUPP1   W1BOLT"
lead_time 5.75
)",
                                    "supplier_lead_time_unreadable");
        if (fixture::damage_rows(company.file("po/posinf.m")) != 1) std::exit(3);
        const stock_rec bolt = item(12.5);
        std::exit(supplier_lead_time("SUPP1", &bolt, "po") == 12 ? 2 : 0);
      },
      testing::ExitedWithCode(1), "cannot be read");
}

}  // namespace
