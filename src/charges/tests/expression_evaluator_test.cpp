// The charge expression evaluator: precedence, short-circuiting, operand
// types, token values, dates, and the results and error codes it gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/printlog.h"
#include "src/charges/engine_memory.h"
#include "src/charges/expression_evaluator.h"
#include "src/charges/rule_elements.h"
#include "src/charges/tests/charge_company.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

// The result as the type letter and its value, numbers to 9 decimals.
std::string shown(const TokenValue& value) {
  // Errors print their code and booleans their stored integer, so "B -1" and "B 1" are both true
  // yet differ as expected results.
  char text[64];
  if (value.type == tvtype::number) std::snprintf(text, sizeof text, "N %.9f", tv_number(value));
  else std::snprintf(text, sizeof text, "%c %d", value.type, tv_integer(value));
  return text;
}

std::string calc(const char* text, LinkedList* tokens = nullptr) { return shown(cgcalc(text, tokens)); }

// A token list of the tokens of the text, holding the values given in order.
class ValuedTokens {
 public:
  ValuedTokens(const char* text, std::initializer_list<TokenValue> values) {
    int error = 0;
    // A constructor cannot use the ASSERT macros, which return from the function, so a text that
    // fails to tokenise is reported and the test goes on.
    EXPECT_TRUE(CreateElementLists(text, nullptr, tokens_, nullptr, "", 0, &error)) << error;
    auto value = values.begin();
    token_list_rec record;
    // Values pair with records in list order. The end of the values is tested first, so records
    // beyond the last value stay as CreateElementLists left them.
    for (const char* mode = "F"; value != values.end() && list_read(tokens_, mode, 0, nullptr, &record);
         mode = "N", ++value) {
      CGCopyTokenValue(&record.value, &*value);
      // The record was read into a local variable, so the new value reaches the list only through
      // this rewrite.
      list_rewrite(tokens_, &record);
    }
  }
  ~ValuedTokens() { CGFreeTokenList(tokens_); }
  LinkedList* list() { return tokens_; }

 private:
  // Created before the constructor body runs, because that body fills it. The object owns the list
  // until its destructor; list() only lends it.
  LinkedList* tokens_ = CGNewTokenList();
};

TokenValue number(double n) {
  TokenValue value{};
  tv_set_number(value, n);
  return value;
}

// The payload's meaning follows the type: a day number for a date, the code for an error.
TokenValue typed(char type, int payload) {
  TokenValue value{};
  tv_set_integer(value, type, payload);
  return value;
}

// Tokens of kind "CURRVAL", so that texts naming them tokenise.
const ChargeRows token_rows = {{"cgtoken.m", token_row("X", "CURRVAL") + token_row("Y", "CURRVAL") +
                                                  token_row("LISTPRICE", "CURRVAL") +
                                                  token_row("PRICINGDATE", "CURRVAL")}};

}  // namespace

TEST(ExpressionEvaluator, TextsWithoutTokensGiveTheirTypeAndValue) {
  ChargeCompany company("cgcalc_table");
  // Powers group from the left, so 2^3^2 is 8^2 = 64, and a sign binds tighter than a power, so
  // -2^2 is 4. Division by zero gives 0 and no error. The { operator drops the fraction towards
  // zero (-7 { 2 is -3), % keeps the sign of the left side, and a count of decimals is cut to a
  // whole number, so ROUND 2.9 rounds to 2.
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"1/0", "N 0.000000000"},
      {"1/3", "N 0.333333333"},
      {"7 / 2", "N 3.500000000"},
      {"0.1234567891234", "N 0.123456789"},
      {"2^3^2", "N 64.000000000"},
      {"8-2-1", "N 5.000000000"},
      {"1+2*3[4", "N 9.000000000"},
      {"2 MAX 5 MIN 3", "N 3.000000000"},
      {"-2^2", "N 4.000000000"},
      {"- -3", "N 3.000000000"},
      {"7 % 2", "N 1.000000000"},
      {"-7 % 2", "N -1.000000000"},
      {"7 MOD 3", "N 1.000000000"},
      {"7 { 2", "N 3.000000000"},
      {"-7 { 2", "N -3.000000000"},
      {"10 DIV 4", "N 2.500000000"},
      {"2.456 @ 1", "N 2.500000000"},
      {"2.456 ROUND 2.9", "N 2.460000000"},
      {"(1 + 2", "E -12"},
      {"(1) + 2)", "E -1"},
      {"1 2", "E -1"},
      {"", "E -2"},
      {"   ", "E -2"},
      {"\"abc\"", "E -6"},
      {"TRUE", "B -1"},
      {"FALSE", "B 0"},
      {"TRUE == (1 < 2)", "B -1"},
      {"TRUE != (1 < 2)", "B 0"},
      {"TRUE = FALSE", "B 0"},
      {"1 < 2 && 2 > 1", "B 1"},
      {"1 > 2 || 2 >= 2", "B 1"},
      {"1 <= 2 AND 3 != 3", "B 0"},
      {"!(1 = 2)", "B 1"},
      {"!1", "E -16"},
      {"-TRUE", "E -4"},
      {"\"ABC\" == \"ABC  \"", "B 1"},
      {"\"ABC\" < \"ABD\"", "B 1"},
      {"1 + TRUE", "E -8"},
      {"1 +", "E -8"},
      {"* 2", "E -8"},
      {"1 + #", "E -18"},
      {",", "E -18"},
  };
  // Comparing two booleans goes by truth and not by stored value, since TRUE (-1) equals 1 < 2
  // (1). Among the errors, -12 is an unclosed bracket, -1 something left over after a complete
  // expression, -2 an empty or blank text, -6 a result that is a text, and -8 a missing or refused
  // operand.
  for (const auto& c : cases) EXPECT_EQ(calc(c.text), c.result) << c.text;
}

// Divisors whose whole part is 0 and numbers beyond 32 bits give numbers,
// never a trap that ends the run.
TEST(ExpressionEvaluator, WholeNumberOperatorsTakeAnyDivisorAndSize) {
  ChargeCompany company("cgcalc_whole");
  // Divisors lose their fraction first, so 0.5 and -0.9 count as 0 and the result is 0. The
  // quotient 3333333333 is itself above the 32-bit limit of 2147483647, so results need the wider
  // range as much as operands do.
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"7 % 0", "N 0.000000000"},
      {"7 % 0.5", "N 0.000000000"},
      {"7 MOD 0", "N 0.000000000"},
      {"7 { 0", "N 0.000000000"},
      {"7 { -0.9", "N 0.000000000"},
      {"10000000000 % 3", "N 1.000000000"},
      {"10000000000 { 3", "N 3333333333.000000000"},
      {"-10000000000 { 3", "N -3333333333.000000000"},
      {"4294967297 % 2", "N 1.000000000"},
      {"1e30 { 1e30", "N 1.000000000"},
      {"5 @ 1e12", "N 5.000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(calc(c.text), c.result) << c.text;
}

TEST(ExpressionEvaluator, ShortCircuitsSkipTheRightSideUnchecked) {
  ChargeCompany company("cgcalc_short", token_rows);
  // The deciding left side is returned with its own stored value, hence -1 for TRUE in the next
  // case, while an operator that evaluates both sides yields 1.
  EXPECT_EQ(calc("FALSE && 001_X == 1"), "B 0");
  EXPECT_EQ(calc("TRUE || 001_X + \"a\""), "B -1");
  // Skipping stops at the bracket's end, so the || after it still applies.
  EXPECT_EQ(calc("FALSE && (001_X || 1) || TRUE"), "B 1");
  EXPECT_EQ(calc("(FALSE && 001_X) || 1 = 1"), "B 1");
  // Skipped text still has its brackets matched: an unclosed one gives -13 here, against -12 where
  // the bracket is evaluated.
  EXPECT_EQ(calc("TRUE || (001_X"), "E -13");
  EXPECT_EQ(calc("FALSE && (001_X"), "E -13");
  // Without a token list a token that is evaluated has no value.
  EXPECT_EQ(calc("TRUE && 001_X == 1"), "E -14");
}

TEST(ExpressionEvaluator, TokensTakeTheirValuesFromTheList) {
  ChargeCompany company("cgcalc_tokens", token_rows);
  ValuedTokens prices("001_LISTPRICE * Y", {number(2.5), number(1.0000000004)});
  // Y's 1.0000000004 counts as 1; taken in full, the product would show as 2.500000001. The values
  // are found with or without the number prefix.
  EXPECT_EQ(calc("LISTPRICE * 002_Y", prices.list()), "N 2.500000000");
  EXPECT_EQ(calc("001_LISTPRICE > 2 && Y == 1", prices.list()), "B 1");
  // X is not in this list. Directly after an opening bracket that surfaces as -12, the bracket
  // error; further inside, or without brackets, it is -14.
  EXPECT_EQ(calc("(001_X + 1)", prices.list()), "E -12");
  EXPECT_EQ(calc("(1 + 001_X)", prices.list()), "E -14");
  EXPECT_EQ(calc("001_X + 1", prices.list()), "E -14");

  ValuedTokens undefined("X + Y", {typed(tvtype::undefined, 0), typed(tvtype::error, -30)});
  EXPECT_EQ(calc("X", undefined.list()), "E -18");
  EXPECT_EQ(calc("(X + 1)", undefined.list()), "E -12");
  // The code stored in the token wins over the -1 that the stray 2 would otherwise give.
  EXPECT_EQ(calc("Y + 1 2", undefined.list()), "E -30");
  // No values are given, so the token is in the list but was never solved, which differs from the
  // -14 of a token that is not there.
  ValuedTokens unsolved("X", {});
  EXPECT_EQ(calc("X", unsolved.list()), "E -6");
}

TEST(ExpressionEvaluator, DatesCompareWithDateTextsAndWholeNumbers) {
  ChargeCompany company("cgcalc_dates", token_rows);
  // The expected day comes from datchk, so the test does not depend on how days are numbered.
  const long day = datchk("15/03/25");
  ValuedTokens date("PRICINGDATE", {typed(tvtype::date, static_cast<int>(day))});
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"PRICINGDATE >= \"01/01/25\"", "B 1"},
      {"\"01/01/25\" >= PRICINGDATE", "B 0"},
      {"PRICINGDATE == \"15/03/2025\"", "B 1"},
      {"PRICINGDATE < \"01/01/2025x\"", "E -9"},
      {"PRICINGDATE < \"31/02/25\"", "E -9"},
      {"PRICINGDATE > 0.5", "E -10"},
      {"PRICINGDATE > 0", "E -10"},
      {"PRICINGDATE + 1 > PRICINGDATE", "B 1"},
      {"1 - PRICINGDATE == PRICINGDATE - 1", "B 1"},
      {"PRICINGDATE", "E -6"},
      {"PRICINGDATE * 2", "E -8"},
  };
  // A text beside a date must be a whole valid date, with a year of two or four digits, else -9; a
  // number must be whole and not 0, else -10. A date minus a number gives the same result in
  // either order, but a date alone is no valid result (-6).
  for (const auto& c : cases) EXPECT_EQ(calc(c.text, date.list()), c.result) << c.text;
  char equal_day[48];
  std::snprintf(equal_day, sizeof equal_day, "PRICINGDATE == %ld", day);
  EXPECT_EQ(calc(equal_day, date.list()), "B 1");
}

// A pair of operand types the operator refuses is written to the log.
TEST(ExpressionEvaluator, RefusedOperandsAreLogged) {
  ChargeCompany company("cgcalc_log");
  // The text looks like a date but is read as one only beside a date operand; beside a number it
  // stays a text and is refused.
  EXPECT_EQ(calc("\"01/01/25\" > 5"), "E -8");
  EXPECT_EQ(calc("TRUE * 2"), "E -8");
  const std::string log = fixture::run_log_text();
  // The log names the operand types in the order left, then right.
  EXPECT_NE(log.find("Charge expression: operator greater than (>) refused for a text and a numeric operand"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("operator product (*) refused for a boolean and a numeric operand"), std::string::npos)
      << log;
}

// A charge scheme's code in a text is a token, even a number.
TEST(ExpressionEvaluator, SchemeCodesAreTokens) {
  ChargeCompany company("cgcalc_scheme", {{"cgchgsch.m", "row\nscheme_code \"1234\"\n"}});
  // The scheme code makes 1234 a token, which has no value without a list. The code has to match
  // in full, so 123 remains a number.
  EXPECT_EQ(calc("1234 + 1"), "E -14");
  EXPECT_EQ(calc("123 + 1"), "N 124.000000000");
}
