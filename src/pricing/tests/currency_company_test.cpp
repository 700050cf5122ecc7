// Currencies and currency types read for a company, cached by company and
// code, with the shared table's own rows and their handles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/pricing/currency/currency_company.h"
#include "src/pricing/currency/currency_handles.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/tests/currency_fixture.h"
#include "tools/test_rows.h"

namespace {

TEST(CurrencyCompany, CurrentCompanyCurrencyTypeAndDecimals) {
  currency_fixture::Company co("cocurrency");
  co.put_syskey("BASECURR", "GBP");
  co.currency("GBP", "Pound", 2);
  co.currency("JPY", "Yen", 0);
  co.type("01", "S");
  cencur_rec record{};
  ASSERT_EQ(company_currency_record("", "JPY", &record), 1);
  EXPECT_STREQ(record.description, "Yen");
  ASSERT_EQ(company_currency_record("", "", &record), 1);  // the base currency
  EXPECT_STREQ(record.description, "Pound");
  EXPECT_EQ(company_currency_record("", "XXX", &record), 0);
  EXPECT_EQ(record.key[0], '\0');
  EXPECT_EQ(company_currency_decimals("", "JPY"), 0);
  EXPECT_EQ(company_currency_decimals("", "XXX"), 2);  // LOCALDEC
  ASSERT_EQ(company_currency_type_record("", "01", &record), 1);
  EXPECT_STREQ(record.frequency, "S");
  EXPECT_EQ(company_currency_type_record("", "  ", &record), 0);
  EXPECT_EQ(company_currency_type_record("", "09", &record), 0);
}

TEST(CurrencyHandles, OpenAdoptCloseAndAsk) {
  currency_fixture::Company co("cohandles");
  EXPECT_EQ(currency_file(0, 0), -1);
  const int opened = currency_file(1, 0);
  ASSERT_GE(opened, 0);
  EXPECT_EQ(currency_file(3, 0), opened);
  EXPECT_EQ(currency_file(2, 0), -1);
  const int rates = rate_file(1, 0);
  ASSERT_GE(rates, 0);
  EXPECT_EQ(rate_file(4, 77), 77);
  EXPECT_EQ(rate_file(4, rates), rates);
  EXPECT_EQ(rate_file(2, 0), -1);
}

// A currency or type row that cannot be read is not a missing one: its
// amounts would be rounded to the local decimals, its cheques written in no
// language, a ledger's type refused. Each reader ends the run instead.
struct DamagedRead {
  const char* name;
  std::function<void()> ask;
};

void ask_over_damaged_rows(const DamagedRead& read) {
  currency_fixture::Company co(read.name);
  co.currency("GBP", "Pound", 2);
  co.currency("JPY", "Yen", 0);
  co.type("01", "S");
  if (fixture::damage_rows(co.dir() + "/ce/cencur.m",
                           "WHERE substr(CAST(k1 AS TEXT), 6, 3) = 'JPY' OR substr(CAST(k1 AS TEXT), 9, 2) = '01'") !=
      2)
    std::exit(3);
  read.ask();
}

TEST(CurrencyReads, AnUnreadableRowEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const DamagedRead reads[] = {
      {"curr_damaged_decimals", [] { (void)currency_decimals("JPY"); }},
      {"curr_damaged_language", [] { (void)currency_cheque_language("JPY"); }},
      {"curr_damaged_type", [] { (void)currency_type_exists("01"); }},
      {"curr_damaged_record",
       [] {
         char code[4] = "JPY";
         cencur_rec row{};
         (void)currency_record(currency_file(1, 0), code, &row);
       }},
      {"curr_damaged_type_record",
       [] {
         cencur_rec row{};
         (void)currency_type_record(currency_file(1, 0), "01", &row);
       }},
      {"curr_damaged_company",
       [] {
         cencur_rec row{};
         (void)company_currency_record("", "JPY", &row);
       }},
  };
  for (const DamagedRead& read : reads) {
    EXPECT_EXIT(
        {
          ask_over_damaged_rows(read);
          std::exit(2);
        },
        testing::ExitedWithCode(1), "cannot be read")
        << read.name;
  }
}

}  // namespace
