// Conversions built from dated rates, the exchange rate look-up, the
// conversion arithmetic and the rate texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/features.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/conversion_rate.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/currency_pairs.h"
#include "src/pricing/currency/currency_tables.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/tests/currency_fixture.h"
#include "tools/test_rows.h"

namespace {

// GBP and EUR, type 01 by date, the EUR/GBP rate row and two dated rates.
void dated_rates(currency_fixture::Company& co) {
  co.currency("GBP", "Pound", 2);
  co.currency("EUR", "Euro", 2);
  co.type("01", "S");
  co.rate_row("EUR", 20, "GBP", "01", "*", "S");
  co.rate("EUR", 20, "GBP", "01", "01/03/20", "", 0.9);
  co.rate("EUR", 20, "GBP", "01", "15/03/20", "", 0.8);
}

TEST(CurrencyConversion, BuiltFromTheLatestDatedRate) {
  currency_fixture::Company co("dated");
  dated_rates(co);
  ASSERT_EQ(currency_convert_dated("EUR", "GBP", "01", "20", "03", "10/03/20", "", 0, 0), 0);
  EXPECT_STREQ(current_conversion.error_text, "");
  EXPECT_DOUBLE_EQ(currency_convert(100.00, &current_conversion, -1), 90.00);
  EXPECT_DOUBLE_EQ(currency_unconvert(90.00, &current_conversion, -1), 100.00);
  ASSERT_EQ(currency_convert_dated("EUR", "GBP", "01", "20", "03", "20/03/20", "", 0, 0), 0);
  EXPECT_DOUBLE_EQ(currency_convert(100.00, &current_conversion, -1), 80.00);
}

// A rate row or currency that cannot be read ends the run: it is not taken
// for one that is missing, so that the pair is not converted by its row
// stored the other way round, nor at the fallback rate of 1.
TEST(CurrencyConversion, AnUnreadableRateRowOrCurrencyEndsTheRun) {
  currency_fixture::Company co("unreadable_rate");
  dated_rates(co);
  co.rate_row("GBP", 20, "EUR", "01", "/", "S");
  co.rate("GBP", 20, "EUR", "01", "01/03/20", "", 1.25);
  ASSERT_EQ(fixture::damage_rows(co.dir() + "/ce/cencur.m", "WHERE k1 = CAST('EUR20GBP01' AS BLOB)"), 1);
  EXPECT_EXIT(
      {
        currency_convert_dated("EUR", "GBP", "01", "20", "03", "10/03/20", "", 0, 0);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "cencur.m cannot be read");
  ASSERT_GT(fixture::damage_rows(co.dir() + "/ce/cencur.m"), 1);
  EXPECT_EXIT(
      {
        currency_convert_dated("EUR", "GBP", "01", "20", "03", "10/03/20", "", 0, 0);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "cencur.m cannot be read");
}

// A pair row that cannot be read is not taken for no pair: the pair would
// count as floating, without its cross currency.
TEST(CurrencyConversion, AnUnreadablePairRowEndsTheRun) {
  currency_fixture::Company co("unreadable_pair");
  dated_rates(co);
  std::ofstream(co.dir() + "/features") << "DA0659\n";
  features_reload();
  const auto* definition = dictionary::registered("cencure");
  ASSERT_NE(definition, nullptr);
  const std::string path = co.dir() + "/ce/" + definition->file;
  ASSERT_GE(dictionary::create_table(definition->name, path.c_str()), 0);
  cencure_rec pair{};
  std::memcpy(pair.key, "EUR20GBP01", 10);
  std::memcpy(pair.ext.currency_pair_key, "EURGBP", 6);
  std::memcpy(pair.ext.fixed_indicator, "Y", 1);
  co.write("cencure", &pair, sizeof pair);
  ASSERT_EQ(fixture::damage_rows(path), 1);
  EXPECT_EXIT(
      {
        currency_pair_fixed("EUR", "GBP", "10/03/20");
        std::exit(0);
      },
      testing::ExitedWithCode(1), "cencure.m cannot be read");
  std::filesystem::remove(co.dir() + "/features");
  features_reload();
}

TEST(CurrencyConversion, RowStoredTheOtherWayRoundInvertsTheOperator) {
  currency_fixture::Company co("inverted");
  dated_rates(co);
  ASSERT_EQ(currency_convert_dated("GBP", "EUR", "01", "20", "03", "10/03/20", "", 0, 0), 0);
  EXPECT_STREQ(current_conversion.operator1, "/");
  EXPECT_DOUBLE_EQ(currency_convert(90.00, &current_conversion, -1), 100.00);
}

TEST(CurrencyConversion, SameCurrencyNeedsNoRate) {
  currency_fixture::Company co("same");
  dated_rates(co);
  ASSERT_EQ(currency_convert_dated("GBP", "GBP", "01", "20", "03", "10/03/20", "", 0, 0), 0);
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 1);
  EXPECT_STREQ(current_conversion.operator1, "*");
  EXPECT_EQ(int{current_conversion.significant_digits1}, 1);
  EXPECT_STREQ(current_conversion.fixed_indicator1, "Y");
}

TEST(CurrencyConversion, ZeroRateBecomesOne) {
  currency_fixture::Company co("zero_rate");
  dated_rates(co);
  co.rate("EUR", 20, "GBP", "01", "20/03/20", "", 0.0);
  ASSERT_EQ(currency_convert_dated("EUR", "GBP", "01", "20", "03", "21/03/20", "", 0, 0), 0);
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 1);
  EXPECT_STREQ(current_conversion.operator1, "*");
  EXPECT_DOUBLE_EQ(conversion_display_rate(&current_conversion), 1);
}

TEST(CurrencyConversion, FailuresLeaveTheFallbackAndTheirText) {
  currency_fixture::Company co("failures");
  dated_rates(co);
  co.type("02", "Y");
  current_conversion.exchange_rate1 = 7;
  EXPECT_EQ(currency_convert_dated("XXX", "GBP", "01", "20", "03", "10/03/20", "", 0, 0), 1);
  EXPECT_STREQ(current_conversion.error_text, fmsg("no_curr_target", "XXX", "", "01", "20", 0));
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 1);
  EXPECT_EQ(current_conversion.target_decimals, 2);  // LOCALDEC
  EXPECT_EQ(currency_convert_dated("EUR", "XXX", "01", "20", "03", "10/03/20", "", 0, 0), 2);
  // A yearly type without a rate row, then with a row but no rate.
  EXPECT_EQ(currency_convert_dated("EUR", "GBP", "02", "20", "03", "10/03/20", "", 0, 0), 3);
  co.rate_row("EUR", 20, "GBP", "02", "*", "Y");
  EXPECT_EQ(currency_convert_dated("EUR", "GBP", "02", "20", "03", "10/03/20", "", 0, 0), 4);
  EXPECT_NE(std::string(current_conversion.error_text), "");
  // Given rates keep their rates in the fallback.
  EXPECT_EQ(currency_convert_rates("EUR", "GBP", 1.25, "/", 0, "", "10/03/20", "", 0, 0), 3);
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 1.25);
  EXPECT_STREQ(current_conversion.operator1, "/");
}

TEST(ExchangeRate, ReadsByDatePeriodAndYear) {
  currency_fixture::Company co("rate");
  dated_rates(co);
  EXPECT_EQ(exchange_rate_read("EUR", "20", "GBP", "01", "03", "10/03/20", ""), 0);
  EXPECT_DOUBLE_EQ(current_rate.rate, 0.9);
  EXPECT_STREQ(current_rate.currency_operator, "*");
  EXPECT_STREQ(current_rate.amount_format, "%20.2f");
  EXPECT_EQ(exchange_rate_read("EUR", "20", "GBP", "01", "03", "16/03/20", ""), 0);
  EXPECT_DOUBLE_EQ(current_rate.rate, 0.8);

  co.type("02", "P");
  co.rate_row("EUR", 20, "GBP", "02", "*", "P");
  co.rate("EUR", 20, "GBP", "02", "", "03", 0.7);
  EXPECT_EQ(exchange_rate_read("EUR", "20", "GBP", "02", "05", "10/05/20", ""), -2);
  EXPECT_DOUBLE_EQ(current_rate.rate, 0.7);
  // A period row of the year before.
  co.rate_row("EUR", 21, "GBP", "02", "*", "P");
  EXPECT_EQ(exchange_rate_read("EUR", "21", "GBP", "02", "02", "10/02/21", ""), -2);
  EXPECT_DOUBLE_EQ(current_rate.rate, 0.7);

  co.type("03", "Y");
  co.rate_row("EUR", 20, "GBP", "03", "*", "Y");
  EXPECT_EQ(exchange_rate_read("EUR", "20", "GBP", "03", "03", "10/03/20", ""), -1);
  EXPECT_DOUBLE_EQ(current_rate.rate, 0.7);  // the previous rate stays

  EXPECT_EQ(exchange_rate_read("GBP", "20", "GBP", "01", "03", "10/03/20", ""), 0);
  EXPECT_DOUBLE_EQ(current_rate.rate, 1);
  EXPECT_STREQ(current_rate.currency_operator, "*");
  EXPECT_EQ(exchange_rate_read("EUR", "20", "GBP", "01", "  ", "10/03/20", ""), -3);
  EXPECT_EQ(exchange_rate_read("EUR", "20", "USD", "01", "03", "10/03/20", ""), -1);
}

// A rate row or rate that cannot be read is not one that is missing: a
// caller would report the currency or rate as not found (an order refused
// for its currency). The run ends naming the table.
TEST(ExchangeRate, AnUnreadableRateRowOrRateEndsTheRun) {
  struct Case {
    const char* type;
    const char* table;  // the file of ce/ whose row is damaged
    const char* key;    // the row's key 1
  };
  const Case cases[] = {{"01", "cencur", "EUR20GBP01"}, {"03", "cerate", "EUR20GBP03"}};
  for (const Case& c : cases) {
    currency_fixture::Company co(c.table);
    dated_rates(co);
    co.type("03", "Y");
    co.rate_row("EUR", 20, "GBP", "03", "*", "Y");
    co.rate("EUR", 20, "GBP", "03", "", "", 0.95);
    ASSERT_EQ(fixture::damage_rows(co.dir() + "/ce/" + c.table + ".m",
                                   std::string("WHERE substr(CAST(k1 AS TEXT), 1, 10) = '") + c.key + "'"),
              1)
        << c.table;
    EXPECT_EXIT(
        {
          exchange_rate_read("EUR", "20", "GBP", c.type, "03", "10/03/20", "");
          std::exit(0);
        },
        testing::ExitedWithCode(1), std::string(c.table) + ".m cannot be read");
  }
}

TEST(ExchangeRate, HistoryStopsAtAnotherFromCurrency) {
  currency_fixture::Company co("history");
  co.currency("GBP", "Pound", 2);
  co.currency("EUR", "Euro", 2);
  co.type("01", "S");
  co.rate_row("EUR", 20, "GBP", "01", "*", "S");
  co.rate("AAA", 20, "GBP", "01", "01/01/20", "", 3.0);
  EXPECT_EQ(exchange_rate_read("EUR", "20", "GBP", "01", "03", "10/03/20", ""), -1);
}

// A row of another pair in a year between the rate and the year sought sends
// the search on to the earlier year instead of back to the same row.
TEST(ExchangeRate, HistoryPassesRowsOfAnotherPairInTheYearsBetween) {
  currency_fixture::Company co("history_pairs");
  co.currency("GBP", "Pound", 2);
  co.currency("EUR", "Euro", 2);
  co.type("02", "P");
  co.rate_row("EUR", 20, "GBP", "02", "*", "P");
  co.rate_row("EUR", 22, "GBP", "02", "*", "P");
  co.rate("EUR", 20, "GBP", "02", "", "03", 0.7);
  co.rate("EUR", 21, "AUD", "02", "", "01", 1.6);
  co.rate("EUR", 22, "AUD", "02", "", "01", 1.5);
  EXPECT_EQ(exchange_rate_read("EUR", "22", "GBP", "02", "05", "10/05/22", ""), -2);
  EXPECT_DOUBLE_EQ(current_rate.rate, 0.7);
  ASSERT_EQ(currency_convert_dated("EUR", "GBP", "02", "22", "05", "10/05/22", "", 0, 0), 0);
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 0.7);
  // Only rows of other pairs before the key: none found, and the search ends.
  co.rate_row("EUR", 22, "USD", "02", "*", "P");
  EXPECT_EQ(exchange_rate_read("EUR", "22", "USD", "02", "05", "10/05/22", ""), -1);
  co.rate_row("AAA", 22, "GBP", "02", "*", "P");
  EXPECT_EQ(exchange_rate_read("AAA", "22", "GBP", "02", "05", "10/05/22", ""), -1);
}

currency_conversion record(double rate1, const char* op1, double rate2, const char* op2) {
  currency_conversion c{};
  std::strcpy(c.target_currency, "EUR");
  std::strcpy(c.source_currency, "GBP");
  c.target_decimals = 2;
  c.source_decimals = 2;
  c.exchange_rate1 = rate1;
  std::strcpy(c.operator1, op1);
  c.exchange_rate2 = rate2;
  std::strcpy(c.operator2, op2);
  return c;
}

TEST(CurrencyConvert, ArithmeticAndUnusableRecords) {
  currency_fixture::Company co("arithmetic");
  struct Case {
    double rate1;
    const char* op1;
    double rate2;
    const char* op2;
    int mode;
    double expected;
  } cases[] = {
      {0, "*", 0, "", -1, 10.0},           // a zero first rate converts at 1
      {2, "*", 4, "/", -1, 5.0},           // (10 * 2) / 4
      {2, "/", 4, "*", -1, 20.0},          // (10 / 2) * 4
      {2, "*", -1, "*", -1, 0.0},          // negative second rate
      {2, "*", 3, "", -1, 0.0},            // second rate without operator
      {2, "*", 0, "x", -1, 20.0},          // no second leg: its operator is ignored
      {3, "/", 0, "", -5, 10.0 / 3.0},     // unrounded
      {3, "/", 0, "", 0, 3.0},             // whole units
      {2, "+", 0, "", -1, 0.0},            // unknown operator
  };
  for (const Case& c : cases) {
    currency_conversion r = record(c.rate1, c.op1, c.rate2, c.op2);
    EXPECT_DOUBLE_EQ(currency_convert(10.0, &r, c.mode), c.expected) << c.rate1 << c.op1 << c.rate2 << c.op2;
  }
  currency_conversion r = record(0, "*", 0, "");
  currency_convert(1, &r, -1);
  EXPECT_DOUBLE_EQ(r.exchange_rate1, 1);
  // Back with the source decimals.
  r = record(3, "*", 0, "");
  r.source_decimals = 0;
  EXPECT_DOUBLE_EQ(currency_unconvert(10.0, &r, -1), 3.0);
  EXPECT_STREQ(r.operator1, "*");
  EXPECT_STREQ(currency_format("EUR", -5), "%20.9f");
  EXPECT_STREQ(currency_screen_format("EUR", -5), "N20.");
}

TEST(RateText, FormatAndCheck) {
  currency_fixture::Company co("ratetext");
  char text[32];
  rate_text_format(text, 1.5, 3);
  EXPECT_STREQ(text, "1.50");
  rate_text_format(text, 0.012345, 2);
  EXPECT_STREQ(text, "0.012");
  rate_text_format(text, 1.5, 0);
  EXPECT_STREQ(text, "1.500000000         ");
  double rate = 0;
  EXPECT_EQ(rate_text_check("1.50000", &rate, 6, 0, 0), 0);
  EXPECT_DOUBLE_EQ(rate, 1.5);
  rate = 0;
  EXPECT_EQ(rate_text_check("1.5", &rate, 6, 0, 0), 3);
  EXPECT_EQ(rate_text_check("abc", &rate, 0, 0, 0), 1);
  EXPECT_EQ(rate_text_check("0", &rate, 0, 0, 0), 2);
  EXPECT_EQ(rate_text_check("0", &rate, 0, 0, 1), 0);
  EXPECT_DOUBLE_EQ(rate, 0);
}

TEST(ConversionRate, DisplayedRateOfOneAndTwoLegs) {
  currency_fixture::Company co("display");
  currency_conversion one = record(1.2345, "*", 0, "");
  one.significant_digits1 = 3;
  EXPECT_DOUBLE_EQ(conversion_display_rate(&one), 1.2345);
  EXPECT_STREQ(conversion_display_operator(&one), "*");
  EXPECT_EQ(conversion_display_digits(&one), 3);
  EXPECT_STREQ(conversion_rate_text(&one), "1.23");

  currency_conversion two = record(2, "*", 4, "*");
  std::strcpy(two.cross_currency, "USD");
  std::strcpy(two.fixed_indicator1, "Y");
  std::strcpy(two.fixed_indicator2, "Y");
  two.significant_digits1 = 5;
  // No relationship of the pair: the blank operator matches neither leg.
  EXPECT_DOUBLE_EQ(conversion_display_rate(&two), 0.125);
  EXPECT_EQ(conversion_display_digits(&two), 0);
  EXPECT_STREQ(conversion_fixed(&two), "Y");
  two.significant_digits2 = 4;
  std::strcpy(two.fixed_indicator2, "N");  // first fixed, second floating: the second shows
  EXPECT_DOUBLE_EQ(conversion_display_rate(&two), 4);
  EXPECT_EQ(conversion_display_digits(&two), 4);
  EXPECT_STREQ(conversion_fixed(&two), "N");
  std::strcpy(two.fixed_indicator1, "N");
  std::strcpy(two.fixed_indicator2, "Y");
  EXPECT_DOUBLE_EQ(conversion_display_rate(&two), 2);
  EXPECT_EQ(conversion_display_digits(&two), 5);
  // A combined rate whose first rate is 0 takes it as 1.
  currency_conversion unset = record(0, "*", 4, "/");
  EXPECT_DOUBLE_EQ(conversion_rate(&unset), 4);
  unset = record(0, "*", 4, "*");
  EXPECT_DOUBLE_EQ(conversion_rate(&unset), 0.25);
}

TEST(CurrencyCodes, DecimalsNamesAndCaches) {
  currency_fixture::Company co("codes");
  co.currency("GBP", "Pound", 2);
  co.currency("JPY", "Yen", 0);
  co.type("01", "S");
  EXPECT_EQ(currency_decimals("JPY"), 0);
  EXPECT_EQ(currency_decimals(""), 2);
  EXPECT_EQ(currency_decimals("XXX"), 2);
  EXPECT_STREQ(currency_name("GBP"), "Pound");
  EXPECT_EQ(currency_read("XXX"), 0);
  EXPECT_STREQ(currency_name("GBP"), "Pound");
  EXPECT_STREQ(currency_type_frequency("01"), "S");
  EXPECT_STREQ(currency_type_name("01"), "Type 01");
  EXPECT_EQ(currency_type_exists("09"), 0);
}

// cencure.m is optional: a company without it reads its currencies without
// extensions; one that is there but cannot be read fails the document in
// hand rather than passing for absent.
TEST(CurrencyCodes, AnAbsentExtensionTableIsNoFailureADamagedOneIs) {
  currency_fixture::Company co("extensions");
  co.currency("GBP", "Pound", 2);
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(currency_read("GBP"), -1);
  EXPECT_EQ(dbi_failedx(), nullptr);
  dbi_abortx();

  ASSERT_TRUE(fixture::damage_table(co.dir() + "/ce/cencure.m"));
  ASSERT_EQ(dbi_beginx(), 0);
  currency_read("GBP");
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
}

}  // namespace
