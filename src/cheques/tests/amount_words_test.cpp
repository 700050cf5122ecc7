// Amounts in words from a language file's rules over the print lines of a
// form: the words, the unit and decimals words, the layout over the lines,
// and the stars of a missing or empty file or of words that do not fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/print_form.h"
#include "platform/core/output/printlog.h"
#include "src/cheques/letters/amount_words.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/cyclor/tests/test_resources.h"
#include "tools/fixture.h"

namespace {

// English rules: 0 to 19 and the tens as plain rules, a hundred that leaves
// out "one" and joins with "and", a thousand; then the five special words.
std::string english_rules() {
  const char* units[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                         "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                         "eighteen", "nineteen"};
  const char* tens[] = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
  std::string text = "table language_words\n";
  auto rule = [&](int value, const std::string& word) {
    text += "row\n number \"" + std::to_string(value) + "\"\n word \"" + word + ".\"\n";
  };
  for (int n = 0; n < 20; ++n) rule(n, units[n]);
  for (int n = 0; n < 8; ++n) rule(20 + 10 * n, tens[n]);
  text += R"(row
 number "100"
 multiplier "Y"
 count_op1 "="
 count_operand1 "1"
 word "hundred."
 remainder_op1 ">"
 remainder_operand1 "0"
 joining_word "and."
row
 number "1000"
 multiplier "Y"
 word "thousand."
row
 number "D1"
 word ".pence"
row
 number "D2"
 word ".penny"
row
 number "S"
 word "."
row
 number "W1"
 word "pounds."
row
 number "W2"
 word "pound."
)";
  return text;
}

class AmountWords : public ::testing::Test {
 protected:
  void open(const std::string& fixture, const std::string& prints, const std::string& script = "") {
    company_ = std::make_unique<fixture::RunCompany>(fixture, "amount_words", std::vector<const char*>{}, script);
    resources_ = std::make_unique<TestResources>(company_->file("resources"), "");
    std::filesystem::create_directories(company_->file("resources/prints/op"));
    std::ofstream(company_->file("resources/prints/op/order_entry.prt")) << prints;
    print_forms_reload();
  }
  void TearDown() override {
    resources_.reset();
    print_forms_reload();
  }
  void words(const char* amount, const char* language = "") {
    amount_in_words(lines_, language, amount, "cheque", 1);
  }
  std::string log() const { return fixture::read_file(printlog_path()); }

  std::unique_ptr<fixture::RunCompany> company_;
  std::unique_ptr<TestResources> resources_;
  char lines_[amount_word_lines][amount_word_line_size] = {};
};

const char* const two_lines = "form cheque\nblock amount\nfield line1 1 1 30\nfield line2 2 1 40\n";

TEST_F(AmountWords, SpeaksTheIntegerAndTheDecimalsOverTheLines) {
  open(english_rules(), two_lines);
  words("   2345.56");
  EXPECT_STREQ(lines_[0], "two thousand three hundred and");
  EXPECT_STREQ(lines_[1], "forty five pounds 56 pence");
  EXPECT_STREQ(lines_[2], "");

  words("1.01");
  EXPECT_STREQ(lines_[0], "one pound 01 penny");
  words("100");
  EXPECT_STREQ(lines_[0], "hundred pounds pence");
  words("215");
  EXPECT_STREQ(lines_[0], "two hundred and fifteen pounds");
  EXPECT_STREQ(lines_[1], "pence");
}

TEST_F(AmountWords, SpeaksTheDecimalsWhenAsked) {
  open("system CHEQDPTEXT \"YES\"\n" + english_rules(), two_lines);
  words("12.56");
  EXPECT_STREQ(lines_[0], "twelve pounds fifty six pence");
}

TEST_F(AmountWords, WordsThatDoNotFitLeaveOnlyStars) {
  open(english_rules(), "form cheque\nblock amount\nfield line1 1 1 6\nfield line3 3 1 6\n");
  words("7000");
  EXPECT_EQ(std::string(lines_[0]), std::string(100, '*'));
  EXPECT_STREQ(lines_[1], "");  // no field: not a line of the amount
  EXPECT_EQ(std::string(lines_[2]), std::string(100, '*'));
  EXPECT_NE(log().find("Text will not fit in field"), std::string::npos);
}

TEST_F(AmountWords, MissingAndEmptyLanguageFilesGiveStars) {
  open(english_rules(), two_lines, "<ENTER>\n");
  words("5", "FR");
  for (const auto& line : lines_) EXPECT_EQ(std::string(line), std::string(100, '*'));
  EXPECT_NE(log().find("Missing language file:"), std::string::npos);

  char path[4200];
  language_file_path(path, sizeof path, "DE");
  ASSERT_GE(dbi_create(path, 1, sizeof(lang_row), 1, 1, 0, 8, 0, 0), 0);
  words("5", "DE");
  words("5", "DE");  // the pop-up once per language
  EXPECT_EQ(std::string(lines_[9]), std::string(100, '*'));
  EXPECT_NE(log().find("Empty language file:"), std::string::npos);
  EXPECT_EQ(company_->capture().find("--- wait 2"), std::string::npos);

  words("5", "../x");  // not a language code: the local language
  EXPECT_STREQ(lines_[0], "five pounds pence");
}

TEST_F(AmountWords, ALanguageFileWithAnUnreadableRuleGivesStarsNotFewerWords) {
  open(english_rules(), two_lines);
  ASSERT_EQ(fixture::damage_rows(company_->file("loclang.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 4) = '1000'"), 1);
  words("2345");
  for (const auto& line : lines_) EXPECT_EQ(std::string(line), std::string(100, '*'));
  EXPECT_NE(log().find("could not be read"), std::string::npos);
}

TEST_F(AmountWords, AFormWithoutLinesLeavesThemEmpty) {
  open(english_rules(), "form cheque\nblock amount\nfield other 1 1 30\n");
  words("5");
  EXPECT_STREQ(lines_[0], "");
}

// A language without special words: when the words fill the last line to
// its end, the empty unit and decimals words that follow still fit.
TEST_F(AmountWords, EmptySpecialWordsFitAfterAFullLastLine) {
  open(english_rules(), "form cheque\nblock amount\nfield line10 10 1 8\n");
  char path[4200];
  language_file_path(path, sizeof path, "XW");
  ASSERT_GE(dbi_create(path, 1, sizeof(lang_row), 1, 1, 0, 8, 0, 0), 0);
  const int handle = dbi_open(path, 1, 0, 0);
  ASSERT_GE(handle, 0);
  for (const auto& [number, word] : {std::pair{"0", "zero."}, {"5", "five."}, {"10", "six."}}) {
    lang_row row{};
    std::snprintf(row.number, sizeof row.number, "%s", number);
    std::snprintf(row.word, sizeof row.word, "%s", word);
    ASSERT_GE(dbi_write(handle, &row, sizeof row, 1), 0);
  }
  dbi_close(handle, 0);
  words("15", "XW");  // ten's word, then the five left over
  EXPECT_STREQ(lines_[9], "six five");
  EXPECT_STREQ(lines_[0], "");
}

}  // namespace
