// The enquiry start date by "SLENQDATE" and the letter currency check.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/globals/globals.h"
#include "src/cheques/letters/letter_checks.h"
#include "src/pricing/currency/currency_conversion.h"
#include "tools/run_company.h"

// The clock is fixed at 15/02/24, in a leap year, so the month's end is 29/02/24. An unknown rule
// returns 0 but still fills in today's date, so the caller has a usable date either way.
TEST(EnquiryStartDate, RulesOfTheSetting) {
  setenv("CYCLOR_NOW", "2024-02-15 10:00:00", 1);
  struct Case {
    const char* rule;
    int result;
    const char* date;
  };
  for (const Case& c : {Case{"TODAY", -1, "15/02/24"}, Case{"BEGINCAL", -1, "01/02/24"},
                        Case{"ENDCAL", -1, "29/02/24"}, Case{"OTHER", 0, "15/02/24"},
                        Case{"BEGINFIN", -1, "15/02/24"}}) {  // no calendar: today
    // Each rule gets a company of its own, so no setting is carried over from the case before.
    fixture::RunCompany run(std::string("system SLENQDATE \"") + c.rule + "\"\nsystem SLPERIOD \"02\"\nsystem SLYEAR \"24\"\n",
                            "enquiry_date");
    char date[9] = {};
    EXPECT_EQ(enquiry_start_date(date), c.result) << c.rule;
    EXPECT_STREQ(date, c.date) << c.rule;
  }
  // Without the setting at all the outcome is that of an unknown rule: 0 and today's date.
  fixture::RunCompany run("", "enquiry_date");
  char date[9] = {};
  EXPECT_EQ(enquiry_start_date(date), 0);
  EXPECT_STREQ(date, "15/02/24");
  // The variable belongs to the whole process; left set, it would fix the date for later tests
  // too.
  unsetenv("CYCLOR_NOW");
}

// The check leaves its outcome in the global current_conversion. A currency without a rate returns
// 0, and the rate must still read 1.0 afterwards.
TEST(LetterCurrencyCheck, BlankIsTheBaseCurrencyAtRateOne) {
  fixture::RunCompany run("system BASECURR \"GBP\"\n", "letter_currency");
  EXPECT_EQ(letter_currency_check(""), -1);
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 1.0);
  EXPECT_STREQ(current_conversion.source_currency, "GBP");
  EXPECT_EQ(letter_currency_check("XYZ"), 0);  // no rate on file
  EXPECT_DOUBLE_EQ(current_conversion.exchange_rate1, 1.0);
}

namespace {

// The order-processing invoice series "OPINV", document type "SOP", whose
// range gives numbers up to the end number.
std::string charge_range_company(int next, int end) {
  // The text is a format string, and end is passed before next because end_number comes first in
  // it. Swapping the two would still compile. Next 6 and end 7 give "IN0006" and "0007".
  char text[600];
  std::snprintf(text, sizeof text, R"(
system OPLASTINV "  OPINV"
table cestype.m
row
  range_type "OPINV"
  range_code "SOP"
table ceirang.m
row
  range_key "OPINV     SOP"
  prefix_length 2
  number_length 4
  mask "####"
table ceirand.m
row
  range_key "OPINV     SOP"
  effective_from "1"
  status 4
  prefix "IN"
  end_number "%04d"
  next_number "IN%04d"
)",
                end, next);
  return text;
}

}  // namespace

// Next number 6 of 7 leaves room and gives -1; next number 8 is past the end, so the result is 0
// with a message. The inner blocks end one run before the next company is set up.
TEST(ChargeInvoiceRange, OneMoreNumberOfTheInvoiceSeries) {
  {
    fixture::RunCompany run(charge_range_company(6, 7), "charge_range");
    EXPECT_EQ(charge_invoice_range_ok(), -1);
  }
  {
    fixture::RunCompany run(charge_range_company(8, 7), "charge_range", {}, "<ENTER>\n");
    EXPECT_EQ(charge_invoice_range_ok(), 0);
    EXPECT_NE(run.capture().find("number range"), std::string::npos) << run.capture();
  }
  fixture::RunCompany run("system OPLASTINV \"OTHER\"\ntable cestype.m\n", "charge_range");
  EXPECT_EQ(charge_invoice_range_ok(), 0);  // no document type of the series
}
