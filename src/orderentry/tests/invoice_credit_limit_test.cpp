// The credit limit of an invoice-entry header in the document's currency,
// at the current rate and at the effective date, by the exchange rate or
// through the conversion record (DA0659). Switches are held for the run:
// one company a test.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/orderentry/invoice/header/header_effective_date.h"
#include "src/pricing/currency/currency_conversion.h"
#include "tools/run_company.h"

namespace {

// US dollars at 2 pounds each ("*": a dollar amount times 2 is in pounds)
// in period 01 of 2025.
std::string dollar_company() {
  return std::string(ledger_currency) + R"(row
  0 "     USD  "
  11 "US Dollar"
  79 2
row
  0 "GBP25USD01"
  11 "US Dollar"
  43 "*"
  77 "P"
  79 2
table cerate.m
row
  0 "GBP25USD01        01"
  21 2.0
)";
}

invoice_document dollar_document() {
  invoice_document document;
  std::snprintf(document.customer.currency, sizeof document.customer.currency, "USD");
  currency_ctx& currency = document.currency;
  std::snprintf(currency.base_currency, sizeof currency.base_currency, "GBP");
  std::snprintf(currency.sl_curr_type, sizeof currency.sl_curr_type, "01");
  std::snprintf(currency.sl_year, sizeof currency.sl_year, "25");
  std::snprintf(currency.sl_period, sizeof currency.sl_period, "01");
  currency.local_decimals = 2;
  return document;
}

// A limit of 1000 pounds is 500 dollars whichever way the rate is taken;
// the special limits stay; a local document keeps the limit.
void expect_limits_in_dollars() {
  for (const bool at_effective_date : {false, true}) {
    SCOPED_TRACE(at_effective_date ? "at the effective date" : "at the current rate");
    invoice_document document = dollar_document();
    ASSERT_TRUE(document_currency_set(&document, at_effective_date));
    EXPECT_DOUBLE_EQ(credit_limit_in_document_currency(document, 1000), 500);
    EXPECT_DOUBLE_EQ(credit_limit_in_document_currency(document, -1), -1);
    EXPECT_DOUBLE_EQ(credit_limit_in_document_currency(document, -2), -2);
  }
  invoice_document local = dollar_document();
  local.customer.currency[0] = '\0';
  ASSERT_TRUE(document_currency_set(&local, false));
  EXPECT_DOUBLE_EQ(credit_limit_in_document_currency(local, 1000), 1000);
}

}  // namespace

TEST(InvoiceCreditLimit, ByTheDocumentsExchangeRate) {
  const fixture::RunCompany company(dollar_company(), "ie-limit-rate");
  expect_limits_in_dollars();
}

// The document's conversion record turns its amounts into the base
// currency, as order entry's does: the limit goes back through it.
TEST(InvoiceCreditLimit, ThroughTheDocumentsConversionRecord) {
  const fixture::RunCompany company(dollar_company(), "ie-limit-conversion", {"DA0659"});
  expect_limits_in_dollars();
  for (const bool at_effective_date : {false, true}) {
    SCOPED_TRACE(at_effective_date ? "at the effective date" : "at the current rate");
    invoice_document document = dollar_document();
    ASSERT_TRUE(document_currency_set(&document, at_effective_date));
    EXPECT_STREQ(current_conversion.target_currency, "GBP");
    EXPECT_DOUBLE_EQ(currency_convert(250, &current_conversion, -1), 500);
  }
}
