// Key builders, high ends and field extractors of the contract tables.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/values/strings.h"
#include "src/contracts/keys/contract_fields.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/tables/coverage_rows.h"
#include "tools/run_company.h"

// Checks the fixed-width text keys of the contract tables. Builders pad or cut the parts to their
// widths and join them, empty parts can be turned into high ends for a range, and extractors cut a
// part back out by its place in the key of a given file number. Built keys are fed to the
// extractors, so a width changed on one side alone shows up here. A file number without a place
// for the part gives blanks or 0 and a message on the screen.
TEST(contract_keys, BuildersPadCutAndNumberTheirParts) {
  // A date of -1 is written as 999999 and the sequence is right-aligned: 10 + 10 + 6 + 6 makes the
  // 32 characters checked next.
  EXPECT_STREQ(ComponentHistoryKey("S1", "00001", -1, 0), "S1        00001     999999     0");
  EXPECT_EQ(std::string(ComponentHistoryKey("S1", "00001", -1, 0)).size(), 32u);
  EXPECT_STREQ(AuthUserKey("C1", "CUSTOMER-TOO-LONG"), "C1             CUSTOMER");
  EXPECT_STREQ(SectionKey("", "", ""), std::string(33, ' ').c_str());
  const std::string band = PriceBandKey("", "G1", "CH1", "PC1", 38000, "7");
  EXPECT_EQ(band.size(), 54u);
  EXPECT_EQ(band.substr(45), "038000  7");
  // High characters given as the band must come through unchanged so that the key can end a range;
  // the band starts at 45 + 6 = 51.
  const std::string high_band = PriceBandKey("", "G1", "CH1", "PC1", 38000, HighChar(3));
  EXPECT_EQ(high_band.substr(51), std::string(HighChar(3)));
  EXPECT_STREQ(MeterCardKey(12, 3), "        12         3");
  EXPECT_STREQ(IncreaseCategoryKey("42", "C1", "G1", "CH1", "PC1", 5), (std::string("        42") + "C1" +
                                                                        std::string(13, ' ') + "G1        " +
                                                                        "CH1       PC1       000005")
                                                                           .c_str());
  // The leading text is not padded here, so the six-digit date follows it directly.
  EXPECT_STREQ(DatedSuffixKey("ABC", 38000), "ABC038000");
  EXPECT_STREQ(UsageKey("C1", "U1", "G1", "S1", "00001", "HOURS", 7),
               "C1             U1      G1        S1        00001     HOURS          7");
}

TEST(contract_keys, HighEndsOnlyForEmptyParts) {
  char destination[11];
  EXPECT_STREQ(HighIfBlank(destination, "", 10), HighChar(10));
  EXPECT_STREQ(HighIfBlank(destination, "G1", 10), "G1");
  EXPECT_STREQ(HighIfBlankContract(""), HighChar(15));
  EXPECT_STREQ(HighIfBlankUser("U1"), "U1");
  // The high end sorts above every stored key under a byte-wise comparison.
  EXPECT_GT(_scomp(HighIfBlankGroup(""), "zzzzzzzzzz"), 0);
}

TEST(contract_keys, ExtractorsTakeThePartAtTheFilesPlace) {
  rbprcat_rec category{};
  const std::string key = PriceCategoryKey("CC1", "G1", "CH1", "PC1", 38000);
  key.copy(category.key, key.size());
  const char* row = category.key;
  // The date follows contract, group, charge and price category: 15 + 10 + 10 + 10 = 45.
  EXPECT_EQ(std::string(row + 45, 6), "038000");
  EXPECT_EQ(ExtractPriceCatDate(row, 111), 38000);
  EXPECT_STREQ(ExtractCoverageContract(row, 111), "CC1            ");
  EXPECT_STREQ(ExtractCoverageGroup(row, 111), "G1        ");
  EXPECT_STREQ(ExtractCharge(row, 111), "CH1       ");
  EXPECT_STREQ(ExtractPriceCatAndDate(row, 111), "PC1       038000");
  // With -1 the text starts at the price category instead of the contract, so one extractor's
  // result can feed the next.
  EXPECT_STREQ(ExtractPriceCat(ExtractPriceCatAndDate(row, 111), -1), "PC1       ");
  EXPECT_EQ(ExtractPriceCatDate(ExtractPriceCatAndDate(row, 111), -1), 38000);
  // A shorter key of a charge read as a price band key.
  EXPECT_STREQ(ExtractCharge(ChargeKey("", "G2", "CH9"), 112), "CH9       ");
  EXPECT_STREQ(ExtractPriceBand(PriceBandKey("", "G", "C", "P", 1, "12"), 112), " 12");
  EXPECT_EQ(ExtractEffectiveDate(ComponentHistoryKey("S", "C", 4711, 2), 148), 4711);
  EXPECT_STREQ(ExtractComponentHistorySequence(ComponentHistoryKey("S", "C", 4711, 2), 148), "     2");
}

TEST(contract_keys, AnUnknownFileIsReportedAndGivesBlanks) {
  fixture::RunCompany company("", "contract_keys_unknown_file");
  company.script("<ENTER>\n<ENTER>\n");
  EXPECT_STREQ(ExtractContract("C1", 113), std::string(15, ' ').c_str());
  // The text does hold a date, but 110 has no place for it, so the answer is 0 and not 38000.
  EXPECT_EQ(ExtractPriceCatDate("PC1       038000", 110), 0);
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("ExtractContract"), std::string::npos) << screen;
  EXPECT_NE(screen.find("File not defined"), std::string::npos) << screen;
  EXPECT_NE(screen.find("113"), std::string::npos) << screen;
}
