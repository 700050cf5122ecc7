// The sales-tax library's address validation: postcodes split by the
// "POSTCODE" setting and addresses known by their postcode.
#include <gtest/gtest.h>

#include <string>

#include "platform/salestax/salestax.h"

// Checks postcode splitting, address validation and the one-line tax form through the library's
// public calls. The tests that install addresses or indicators clear those process-wide tables
// before and after, so their entries do not reach other tests.
TEST(SalesTaxAddresses, PostcodesSplitByTheSetting) {
  struct Case {
    const char* line;
    const char* setting;
    int result;
    const char* postcode;
    const char* extension;
  } cases[] = {
      {"Springfield IL 62704-1234", "L", 1, "62704", "1234"},
      {"Springfield IL 62704", "C", 1, "62704", ""},
      {"  62704-12345  ", "O", 1, "62704", "1234"},
      {"SW1A 1AA", "O", 1, "SW1A 1AA", ""},
      {"", "L", 0, "", ""},
      {"    ", "O", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Both buffers have the exact contract sizes and start filled, so the failing cases prove that
    // the parts are blanked. In the third case the extension 12345 must be cut to 1234 to fit its
    // 5 bytes.
    char postcode[11] = "x";
    char extension[5] = "x";
    EXPECT_EQ(SetPostCode(c.line, c.setting, postcode, extension), c.result);
    EXPECT_STREQ(postcode, c.postcode);
    EXPECT_STREQ(extension, c.extension);
  }
}

TEST(SalesTaxAddresses, AnAddressIsValidByItsPostcodeAndAStreetLine) {
  salestax::clear_address_codes();
  salestax::set_address_code("62704", "IL170310000", "Springfield");
  char code[12] = "old";
  char work[65] = "old";
  EXPECT_EQ(ValidAddress("1 Main St", "", "", "62704", "1234", code, -1, work), 1);
  EXPECT_STREQ(code, "IL170310000");
  EXPECT_STREQ(work, "Springfield");
  // The postcode is known here, but without a street line the call must fail and blank the code
  // left by the call before.
  EXPECT_EQ(ValidAddress("", "", "", "62704", "", code, -1, work), 0);
  EXPECT_STREQ(code, "");
  EXPECT_EQ(ValidAddress("1 Main St", "", "", "99999", "", code, -1, work), 0);
  EXPECT_STREQ(code, "");
  EXPECT_STREQ(work, "");
  salestax::clear_address_codes();
}

TEST(SalesTaxAddresses, TheTaxFormOfAnAddressFollowsItsAccountsCountry) {
  salestax::clear_country_indicators();
  salestax::set_country_indicator("USCUST", 2);
  EXPECT_EQ(GetCountryInd("USCUST  "), 2);
  EXPECT_EQ(GetCountryInd("HOME"), 0);
  // The blanks after the first line must be cut, and the empty third line must not leave a double
  // separator.
  const char lines[5][tax_address_line] = {"Acme Inc  ", "1 Main St", "", "Springfield", "IL 62704"};
  char form[tax_address_size] = "old";
  TaxFormatAddress(form, 2, lines);
  EXPECT_STREQ(form, "Acme Inc, 1 Main St, Springfield, IL 62704");
  TaxFormatAddress(form, 0, lines);
  EXPECT_STREQ(form, "");
  salestax::clear_country_indicators();
}
