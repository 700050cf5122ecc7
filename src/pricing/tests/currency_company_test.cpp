// Currencies and currency types read for a company, cached by company and
// code, with the shared table's own rows and their handles.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/storage/dbi.h"
#include "src/pricing/currency/currency_company.h"
#include "src/pricing/currency/currency_handles.h"
#include "src/pricing/tests/currency_fixture.h"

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

}  // namespace
