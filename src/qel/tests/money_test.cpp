// Money values: the base currency, default currency types, currencies and
// the search for exchange rates by date, period and year.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "src/qel/eval/conversions.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/value.h"
#include "src/qel/tests/qel_company.h"
#include "tools/stored_tables.h"

namespace {

using qel::code_intern;

// Daily USD rates of 1 March and 1 June of this year.
constexpr const char* kDailyRates = R"(
table currency_rate
row
  year "26"
  currency_code "USD"
  currency_type "SPOT"
  base_currency "GBP"
  from_date "20260301"
  rate 1.25
row
  year "26"
  currency_code "USD"
  currency_type "SPOT"
  base_currency "GBP"
  from_date "20260601"
  rate 1.30
)";

// Gives -1 where no rate is found, whether the currency is unknown or only its rate is missing. A
// rate on file is positive in these tests, so -1 cannot be mistaken for one.
double rate_of(const char* from, const char* type, const char* to) {
  const qel::rate_entry* r = qel::rate_lookup(qel::currency_lookup(code_intern(from)), code_intern(type),
                                              code_intern(to));
  return r ? r->rate : -1;
}

// The base currency is the first three characters of the key, filled with blanks when shorter:
// "EURO" gives "EUR" and "XY" gives "XY" with one blank.
TEST(QelMoney, BaseCurrencyIsThreeCharacters) {
  struct Case {
    const char* key;
    const char* base;
  } cases[] = {{"EURO", "EUR"}, {"XY", "XY "}, {"GBP", "GBP"}};
  for (const Case& c : cases) {
    fixture::RunCompany company(std::string("system BASECURR \"") + c.key + "\"\n", "qel_base");
    // Resetting before and after the lookups keeps a base currency found for one company from
    // answering for the next.
    qel::run_state_reset();
    EXPECT_STREQ(qel::qel_base_currency(), c.base);
    EXPECT_EQ(qel::base_currency(), code_intern(c.base));
    qel::run_state_reset();
  }
}

// The expected 1.25 is the row of 1 March. The row of 1 June is later than the date this company
// runs at, so its 1.30 must not be chosen.
TEST(QelMoney, DailyRatesTakeTheLatestNotInTheFuture) {
  qel_test::QelCompany company(kDailyRates, "qel_daily_rates");
  EXPECT_EQ(rate_of("USD", "SPOT", "GBP"), 1.25);
  qel::val hundred;
  hundred.type = qel::basic().money;
  // The money record has to exist before its amount and currency can be set through the payload.
  // Its currency type is not set here, yet the conversion below still arrives at the SPOT rate:
  // 100 / 1.25 = 80.
  hundred.payload = *qel::rval_new(hundred.type);
  hundred.payload.money->amount = 100;
  hundred.payload.money->currency = code_intern("USD");
  const qel::val base = qel::to_base_currency(hundred);
  EXPECT_DOUBLE_EQ(base.payload.money->amount, 80.0);
  EXPECT_EQ(base.payload.money->currency, qel::base_currency());
  // The rate is remembered: the table is not read again.
  EXPECT_EQ(dbi_drop(company.company().file("qelcurat.m").c_str(), 0, 0), 0);
  EXPECT_EQ(rate_of("USD", "SPOT", "GBP"), 1.25);
  // From the base currency: GBP "*" and USD "/" differ, so the rate itself.
  EXPECT_EQ(rate_of("GBP", "SPOT", "USD"), 1.25);
  EXPECT_EQ(qel::currency_lookup(code_intern("USDX")), nullptr);  // four characters: never looked up
  // Three characters long, so this code is looked up, but no currency is on file for it.
  EXPECT_EQ(qel::currency_lookup(code_intern("JPY")), nullptr);
}

// No row links USD and EUR directly. Each has a rate against GBP, 1.25 and 1.10, and the cross
// rate is made from the two.
TEST(QelMoney, CrossRatesGoThroughTheBaseCurrency) {
  qel_test::QelCompany company(std::string(kDailyRates) + R"(
row
  year "26"
  currency_code "EUR"
  currency_type "SPOT"
  base_currency "GBP"
  from_date "20260101"
  rate 1.10
)", "qel_cross_rates");
  EXPECT_DOUBLE_EQ(rate_of("USD", "SPOT", "EUR"), 1.25 / 1.10);  // both "/": divided
  qel::money_rec usd{101, code_intern("USD"), code_intern("SPOT")};
  // Converts the record in place. The rate is about 1.13636, so 101 USD become 88.88 EUR, which
  // the rounding below lifts to 88.90.
  qel::money_ipconvert(&usd, code_intern("EUR"), code_intern("SPOT"));
  EXPECT_DOUBLE_EQ(usd.amount, 101 / (1.25 / 1.10));
  qel::money_round(&usd);  // EUR: up to the next 0.05
  EXPECT_NEAR(usd.amount, 88.90, 1e-9);
  EXPECT_EQ(rate_of("USD", "SPOT", "JPY"), -1);  // no such currency
}

// There is no row for year 26, so the search steps back to 25 and takes its latest row, 1.22 of
// November rather than 1.20 of January. It stops there and never gets to the 1.10 of year 24.
TEST(QelMoney, EarlierYearsAreSearchedBackward) {
  qel_test::QelCompany company(R"(
table currency_rate
row
  year "24"
  currency_code "USD"
  currency_type "SPOT"
  base_currency "GBP"
  from_date "20240301"
  rate 1.10
row
  year "25"
  currency_code "USD"
  currency_type "SPOT"
  base_currency "GBP"
  from_date "20250101"
  rate 1.20
row
  year "25"
  currency_code "USD"
  currency_type "SPOT"
  base_currency "GBP"
  from_date "20251101"
  rate 1.22
)", "qel_backward_rates");
  EXPECT_EQ(rate_of("USD", "SPOT", "GBP"), 1.22);
}

// This row is placed by its period, 03 of year 26, and has no from_date.
constexpr const char* kPeriodRates = R"(
table currency_rate
row
  year "26"
  currency_code "USD"
  currency_type "PER"
  base_currency "GBP"
  period "03"
  rate 1.40
)";

TEST(QelMoney, PeriodRatesInAnOpeningPeriodNeedTheExactRow) {
  {
    qel_test::QelCompany company(kPeriodRates, "qel_period_rates");
    EXPECT_EQ(rate_of("USD", "PER", "GBP"), 1.40);  // period 05: the latest row before it
  }
  // The same row for period 03 is on file, but the company now runs in period O1. An earlier row
  // does not stand in for an opening period, so no rate is found.
  qel_test::QelCompany company(kPeriodRates, "qel_opening_period", "O1");
  EXPECT_EQ(rate_of("USD", "PER", "GBP"), -1);
}

TEST(QelMoneyDeathTest, ZeroRatesAndMissingDefaultsEndTheRun) {
  // EXPECT_EXIT runs its statement in a child process, so the company is made inside it and the
  // exit does not end the test program. The zero is caught by the lookup itself, before anything
  // is divided by it.
  EXPECT_EXIT(
      {
        qel_test::QelCompany company(R"(
table currency_rate
row
  year "26"
  currency_code "USD"
  currency_type "SPOT"
  base_currency "GBP"
  from_date "20260101"
  rate 0.0
)", "qel_zero_rate");
        rate_of("USD", "SPOT", "GBP");
      },
      testing::ExitedWithCode(1), "^fatal error: money error: zero conversion rate to `GBP' type `SPOT'\n$");
  // The company is built here without QelCompany, which supplies default types even when given no
  // rows. The currency_def_type table exists but is empty, so every fallback fails.
  EXPECT_EXIT(
      {
        qel_test::register_qel_tables();
        fixture::RunCompany company("system BASECURR \"GBP\"\ntable currency_def_type\n", "qel_no_default");
        qel::run_state_reset();
        qel::default_currency_type(nullptr, nullptr);
      },
      testing::ExitedWithCode(1), "^fatal error: money error: missing default currency type record\n$");
}

// The reference tables the lookups read where the company has them: a
// table that is not there answers none, as a code not on file does; one
// that is there but cannot be read ends the run naming it.
TEST(QelMoneyDeathTest, AnUnreadableReferenceTableEndsTheRunAnAbsentOneAnswersNone) {
  struct Case {
    const char* file;
    const char* table;
    // The lambdas capture nothing and therefore convert to plain function pointers. Each one asks
    // for a code that the intact company has on file.
    bool (*found)();  // whether the lookup the table serves answers
  };
  const Case cases[] = {
      {"qelcucod.m", "currency_code", [] { return qel::currency_lookup(code_intern("USD")) != nullptr; }},
      {"qelcutyp.m", "currency_type", [] { return qel::currency_type_lookup(code_intern("SPOT")) != nullptr; }},
      {"qelcurat.m", "currency_rate", [] { return rate_of("USD", "SPOT", "GBP") != -1; }},
      {"st/stunitd.m", "stunitd", [] { return qel::qel_unit_lookup(code_intern("BOX")) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    {
      qel_test::QelCompany company(kDailyRates, "qel_reference_absent");
      // Shows that the row is there to begin with, so that the failure after the removal can only
      // come from the missing table.
      ASSERT_TRUE(c.found());
      // Without this reset a remembered answer could outlive the table, as the daily rates do
      // after their table is dropped.
      qel::run_state_reset();
      ASSERT_TRUE(fixture::remove_table(company.company().file(c.file)));
      EXPECT_FALSE(c.found());
    }
    // A fresh company is used, and its table is damaged before any lookup has read it.
    qel_test::QelCompany company(kDailyRates, "qel_reference_damaged");
    ASSERT_TRUE(fixture::damage_table(company.company().file(c.file)));
    const std::string file = c.file;
    // The pattern wants the file name without its directory: "st/stunitd.m" gives "stunitd.m". For
    // a name with no slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole name.
    EXPECT_EXIT(c.found(), testing::ExitedWithCode(1),
                std::string("Cannot read dictionary table: ") + c.table + " \\(.*" + file.substr(file.rfind('/') + 1));
  }
}

// INV has a default of its own, BUY. CRN in the same module has none and falls back to SPOT, as
// does a call with neither module nor document given.
TEST(QelMoney, DefaultTypesFallBackToTheModuleThenSy) {
  qel_test::QelCompany company("", "qel_default_types");
  EXPECT_STREQ(qel::default_currency_type(code_intern("op"), code_intern("INV")), "BUY");
  EXPECT_STREQ(qel::default_currency_type(code_intern("op"), code_intern("CRN")), "SPOT");
  EXPECT_STREQ(qel::default_currency_type(nullptr, nullptr), "SPOT");
}

TEST(QelMoney, RoundingAndConversionWithoutARate) {
  // Naming the table with no rows under it leaves the company without any exchange rate.
  qel_test::QelCompany company("table currency_rate\n", "qel_money_round");
  qel::money_rec m{12.345, code_intern("GBP"), code_intern("SPOT")};
  // GBP is rounded to two decimals, 12.345 to 12.35, unlike the 0.05 steps of EUR.
  qel::money_round(&m);
  EXPECT_DOUBLE_EQ(m.amount, 12.35);
  qel::money_rec usd{10, code_intern("USD"), code_intern("SPOT")};
  qel::money_ipconvert(&usd, qel::base_currency(), code_intern("SPOT"));  // no rate rows
  // A conversion without a rate does not stop the run: the amount becomes 1e37 and the currency is
  // still changed to the target. Code that uses the result has to recognise that amount.
  EXPECT_EQ(usd.amount, 1e37);
  EXPECT_EQ(usd.currency, qel::base_currency());
}

}  // namespace
