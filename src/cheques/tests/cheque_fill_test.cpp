// Cheque texts padded to their fields, and the amount in words of the
// message file.
#include "src/cheques/cheque_fill/cheque_fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print_form.h"
#include "src/cheques/cheque_words/cheque_languages.h"
#include "src/cheques/cheque_words/message_words.h"
#include "src/cyclor/tests/test_resources.h"
#include "src/datafile/settings/syskeys.h"
#include "tools/run_company.h"

namespace {

// Checks the padding of cheque texts, the amount in words taken from the messages, and the cheque
// language codes. The three settings here supply the star, the suffix and the currency seen in the
// expected texts. The fixture writes a small print form and selects it before each padding test,
// because the fill functions take their widths from its fields. The later tests need no form and
// build their own company, and the language test writes its message file and then reloads the
// messages.
const char* const cheque_fill_settings = R"(
system CHEQUEFILL "*"
system CHEQPAYSUF "ONLY"
system CHEQCURRS "GBP"
)";

class ChequeFill : public ::testing::Test {
 protected:
  ChequeFill() : company_(cheque_fill_settings, "cheque_fill"), resources_(company_.file("resources"), "") {
    std::filesystem::create_directories(company_.file("resources/prints/op"));
    // The stream is a temporary, so the file is closed when this statement ends, before the reload
    // below reads it. The last number of a field row is its width, 20 for payee.
    std::ofstream(company_.file("resources/prints/op/order_entry.prt"))
        << "form cheque_form\nblock a\nfield payee 1 1 20\nfield amount 2 1 "
           "15\nfield security 3 1 30\n"
           "field wide 4 1 250\n";
    print_forms_reload();
    cheque_form_name("cheque_form", true);
  }
  ~ChequeFill() override { print_forms_reload(); }

  // Must stay declared before resources_: members are built in this order, and resources_ takes
  // its path from company_.
  fixture::RunCompany company_;
  TestResources resources_;
};

// Trailing blanks go first: 8 characters of name and 4 of suffix leave 8 stars in a field of 20,
// or 12 stars without the suffix. Where the text stays as it stands, the payee gets no suffix
// either.
TEST_F(ChequeFill, TextsAreFilledToTheirFieldsWidth) {
  const struct {
    const char* text;
    const char* field;
    std::string payee;
    std::string line;
  } cases[] = {
      {"ACME LTD  ", "payee", "ACME LTDONLY********", "ACME LTD************"},
      // Longer than the field: still one fill character.
      {"THE VERY LONG NAME OF A PAYEE", "payee", "THE VERY LONG NAME OF A PAYEEONLY*",
       "THE VERY LONG NAME OF A PAYEE*"},
      // Too wide for the fill, or not on the form: as it stands.
      {"ACME LTD", "wide", "ACME LTD", "ACME LTD"},
      {"ACME LTD", "nosuch", "ACME LTD", "ACME LTD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fill_payee_name(c.text, c.field), c.payee) << c.field;
    EXPECT_EQ(std::string(fill_line(c.text, c.field, 3)), c.line) << c.field;
  }
  // A slot beyond the fourteen keeps the text as it stands.
  EXPECT_STREQ(fill_line("ACME LTD", "payee", 14), "ACME LTD");
  EXPECT_STREQ(fill_line("ACME LTD", "payee", 13), "ACME LTD************");
  EXPECT_EQ(cheque_field_width("amount"), 15);
  // The four leading blanks count among the 11 characters, but the added comma does not, so the
  // result is 12 characters long and not 15.
  EXPECT_STREQ(fill_amount("    1234.50", "amount"),
               "**1,234.50**");  // 15 less the 11 characters and two stars
  // Blanks inside the name are dropped: 7 + 3 + 6 + 4 characters leave 10 stars of the 30. An
  // unknown field gives an empty text here, where fill_line returns its input.
  EXPECT_STREQ(fill_security_line("ACME LTD", "120.00", "security"), "ACMELTDGBP120.00ONLY**********");
  EXPECT_STREQ(fill_security_line("ACME LTD", "120.00", "nosuch"), "");
  EXPECT_STREQ(fill_text(5), "*****");
  EXPECT_STREQ(fill_text(0), "");
}

TEST_F(ChequeFill, WithoutAFillStringOnlyThePayeeTakesItsSuffix) {
  ASSERT_EQ(SysKeyPut("CHEQUEFILL", ""), -1);
  EXPECT_FALSE(fill_on());
  EXPECT_STREQ(fill_line("ACME LTD", "payee", 0), "ACME LTD");
  EXPECT_STREQ(fill_amount("120.00", "amount"), "120.00");
  EXPECT_STREQ(fill_payee_name("ACME LTD", "payee"), "ACME LTDONLY");
}

TEST(MessageWords, AmountsInTheWordsOfTheMessages) {
  fixture::RunCompany company("", "message_words");
  TestResources resources(company.file("resources"), "");
  // Only the first 10 characters of the currency message are expected after the words.
  const std::string currency = std::string(fmsg("currency", 0)).substr(0, 10);
  const struct {
    double amount;
    std::string words;
  } cases[] = {
      {1000000.00, "One Million " + currency},
      {21.00, " Twenty One  " + currency},
      {2345.67, "  Two Thousand Three Hundred Forty Five 67" + currency},
      {310519.05, "Three Hundred Ten  Thousand Five Hundred Nineteen  05" + currency},
      {999999999.99,
       "Nine Hundred Ninety Nine Million Nine Hundred Ninety "
       "Nine Thousand Nine Hundred Ninety Nine 99" +
           currency},
  };
  // The uneven blanks in the expected words are part of the layout and are compared exactly. Pence
  // appear only when there are some, as two digits (05). The longest case has 94 characters before
  // its currency, so the cut at 118 shortens none of them.
  for (const auto& c : cases) {
    char output[200];
    EXPECT_EQ(amount_words_by_messages(c.amount, output), -1);
    EXPECT_EQ(std::string(output), c.words.substr(0, 118)) << c.amount;
  }
  // Amounts the layout cannot hold print as stars, never as wrong words.
  for (const double amount : {-1.0, 1000000000.0, 5e12}) {
    char output[200];
    amount_words_by_messages(amount, output);
    EXPECT_EQ(std::string(output), std::string(118, '*')) << amount;
  }
  EXPECT_NE(fixture::run_log_text().find("does not fit"), std::string::npos);
}

}  // namespace

namespace {

TEST(ChequeLanguages, CodesAreCheckedAndDescribedByTheirMessage) {
  // The code is stored with a trailing blank, yet "FR" without it is found below.
  fixture::RunCompany company("table cheqlan.m\nrow\nlanguage_code \"FR \"\n", "cheque_languages");
  TestResources resources(company.file("resources"), "");
  std::ofstream(company.file("resources/messages/sy/cheque_lang_test.msg")) << "cheque_lang_desc_FR = French\n";
  messages_reload();
  EXPECT_STREQ(cheque_lang_desc("FR "), "French");
  EXPECT_STREQ(cheque_lang_desc("   "), "");
  EXPECT_EQ(cheque_lang_valid("FR", 0, 0), 1);
  EXPECT_EQ(cheque_lang_valid("DE", 0, 0), 0);
}

}  // namespace
