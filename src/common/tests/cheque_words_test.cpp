// Cheque check digits and the cheque amount in the language of its
// currency.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/print_form.h"
#include "src/cheques/cheque_words/cheque_words.h"
#include "tools/run_company.h"
#include "src/cyclor/tests/test_resources.h"
#include "tools/test_rows.h"

namespace {

// Tests the check digit of cheque numbers and the wording of cheque amounts. The wording tests
// each build a company of their own, with the language switch and, where needed, a currency, word
// tables and a print form. They follow the choice of language from the currency's row to the local
// words, then the result when the language's table is gone or the switch is off.
TEST(ChequeWords, CheckDigits) {
  EXPECT_EQ(cheque_check_digit(123456), 5);
  EXPECT_EQ(cheque_check_digit(0), 0);
  EXPECT_EQ(cheque_check_digit(999999), 8);
  // For 42 the last digit weighs 1 and the one before it 3: 12 + 2 is 14, so the check digit is 4.
  EXPECT_EQ(cheque_check_digit(42), (4 * 3 + 2 * 1) % 10);
}

// A currency "FRF" of cheque language "FR", and the local language's rule.
const char* const currencies = R"(
system CHEQLANG "YES"
table cencur.m
row
  0 "     FRF  "
  11 "Franc"
  79 2
  83 "FR"
table language_words
row
  number "0"
  word "local"
)";

TEST(ChequeWords, TheCurrencysLanguageOrTheLocalOne) {
  fixture::RunCompany company(currencies, "cheque_words");
  TestResources resources(company.file("resources"), "");
  std::filesystem::create_directories(company.file("resources/prints/op"));
  std::ofstream(company.file("resources/prints/op/order_entry.prt")) << "form cheque\nblock a\nfield line1 1 1 40\n";
  // The form file was written after the company was set up, so the forms are loaded again before
  // an amount is worded with it.
  print_forms_reload();
  char path[4200];
  language_file_path(path, sizeof path, "FR");
  ASSERT_GE(dbi_create(path, 1, sizeof(lang_row), 1, 1, 0, 8, 0, 0), 0);
  const int handle = dbi_open(path, 1, 0, 0);
  // The table gets one word for 0, "nul", where the local table has "local", so the result tells
  // which of the two was read.
  lang_row zero{};
  std::memcpy(zero.number, "0       ", sizeof zero.number);
  std::snprintf(zero.word, sizeof zero.word, "nul");
  ASSERT_GE(dbi_write(handle, &zero, sizeof zero, 0), 0);
  dbi_close(handle, 0);

  char lines[amount_word_lines][amount_word_line_size] = {};
  const std::string ce = company.file("ce");
  cheque_amount_words(lines, "XXX", ce.c_str(), "0", "cheque");  // no such currency: "LOC"
  EXPECT_STREQ(lines[0], "local");
  cheque_amount_words(lines, "FRF", ce.c_str(), "0", "cheque");
  EXPECT_STREQ(lines[0], "nul");
  ASSERT_TRUE(fixture::remove_table(company.file("frlang.m")));  // table files have lower-case names
  // The currency still names FR, so the missing table gives a line of 100 asterisks and not the
  // local word.
  cheque_amount_words(lines, "FRF", ce.c_str(), "0", "cheque");
  EXPECT_EQ(std::string(lines[0]), std::string(100, '*'));
  print_forms_reload();
}

TEST(ChequeWords, NoWordsWithoutTheChequeLanguageSwitch) {
  fixture::RunCompany company("system CHEQLANG \"NO\"\n", "cheque_words_off");
  char lines[amount_word_lines][amount_word_line_size];
  // Filled beforehand, so that the test can tell lines that were emptied from lines that were left
  // alone.
  for (auto& line : lines) std::snprintf(line, sizeof line, "old");
  cheque_amount_words(lines, "GBP", ".", "12.00", "cheque");
  for (const auto& line : lines) EXPECT_STREQ(line, "");
}

}  // namespace
