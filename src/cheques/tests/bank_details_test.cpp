// Bank detail validation: the kind of a country, the Spanish and French
// checks with the normalised fields, and the digit routines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cheques/details/bank_details.h"
#include "tools/run_company.h"

namespace {

// The checks write the normalised codes back into their arguments, so each field is a writable
// buffer. The longest result here, an account blank-filled to 20 characters, needs all 21 bytes
// with its terminator.
struct bank_detail_fields {
  char bank[21], branch[21], account[21];
  bank_detail_fields(const char* b, const char* br, const char* a) {
    std::snprintf(bank, sizeof bank, "%s", b);
    std::snprintf(branch, sizeof branch, "%s", br);
    std::snprintf(account, sizeof account, "%s", a);
  }
};

}  // namespace

TEST(BankDetails, SpanishAccountCodeChecksAndNormalises) {
  fixture::RunCompany run("system CMVALBANK \"1\"\n", "bank_details");
  struct Case {
    const char *bank, *branch, *account, *control;
    int expected;
  };
  // The results tell which part failed: 1 bank, 2 branch, 3 account, 4 a control that is not
  // digits, 5 a control that does not agree. Control 05 joins two digits: 0 from 12345678 and 5
  // from the account.
  const Case cases[] = {
      {"1234", "5678", "0000000001", "05", 0},
      {"1234", "5678", "0000000001", "06", 5},
      {"1234", "5678", "00000000011", "05", 3},  // eleven digits
      {"1234", "5678", "", "05", 3},
      {"1234", "5678", "00000A0001", "05", 3},   // letters without the cash tables
      {"12345", "5678", "0000000001", "05", 1},
      {"12X4", "5678", "0000000001", "05", 1},
      {"1234", "", "0000000001", "05", 2},
      {"1234", "5678", "0000000001", "0A", 4},   // before any arithmetic
  };
  for (const Case& c : cases) {
    // Fresh buffers for each case, since a validation may rewrite them.
    bank_detail_fields fields(c.bank, c.branch, c.account);
    EXPECT_EQ(validate_bank_details(fields.bank, fields.branch, fields.account, c.control, 1), c.expected)
        << c.bank << "/" << c.branch << "/" << c.account << " " << c.control;
  }
  // Short codes come back zero-padded and blank-filled; kind 0 is the key's.
  bank_detail_fields fields("21", "5", "1");
  // The result is left unread: these codes give control 55, not 00, yet the fields are still
  // normalised.
  validate_bank_details(fields.bank, fields.branch, fields.account, "00", 0);
  EXPECT_STREQ(fields.bank, "0021    ");
  EXPECT_STREQ(fields.branch, "0005    ");
  EXPECT_STREQ(fields.account, "0000000001          ");
}

TEST(BankDetails, FrenchBankIdentityWithLettersInTheAccount) {
  fixture::RunCompany run("", "bank_details", {"DA0417"});
  // 30002 00550 0000157845Z (Z counts 9) key 02 is a published example.
  bank_detail_fields valid("30002", "00550", "0000157845Z");
  // With Z as 9, 89 x 30002 + 15 x 550 + 3 x 1578459 is 7413805, which leaves 95 on division by
  // 97; 97 - 95 gives key 02.
  EXPECT_EQ(validate_bank_details(valid.bank, valid.branch, valid.account, "02", 2), 0);
  EXPECT_STREQ(valid.bank, "30002     ");
  EXPECT_STREQ(valid.account, "0000157845Z         ");  // as typed
  bank_detail_fields wrong("30002", "00550", "0000157845Z");
  EXPECT_EQ(validate_bank_details(wrong.bank, wrong.branch, wrong.account, "03", 2), 5);
  bank_detail_fields lower("30002", "00550", "0000157845z");
  // A small letter has no digit value, so it gives 6 and not the 5 of a wrong key.
  EXPECT_EQ(validate_bank_details(lower.bank, lower.branch, lower.account, "02", 2), 6);
}

TEST(BankDetails, DigitRoutines) {
  // The weighted sum is 231, a multiple of 11, which gives 0.
  EXPECT_EQ(ccc_control_digit("12345678"), 0);
  EXPECT_EQ(ccc_control_digit("0000000001"), 5);
  // Letters are replaced in place, so the text must be an array. The result is 0 when something
  // other than a digit remains, here the small z.
  char text[] = "AJS9z";
  EXPECT_EQ(rib_letters_to_digits(text), 0);
  EXPECT_STREQ(text, "1129z");
  char all[] = "ZB7";
  EXPECT_EQ(rib_letters_to_digits(all), 1);
  EXPECT_STREQ(all, "927");
  EXPECT_EQ(zero_pad(5, "21"), "00021");
  // A text longer than the width comes back whole, never cut.
  EXPECT_EQ(zero_pad(2, "123"), "123");
}

TEST(BankDetails, ValidationKindOfACountry) {
  constexpr const char* countries = R"(
system CMVALBANK "1"
system CMVALBACO "ES"
system CMVALBACO1 "FR"
system CMVALBANK1 "2"
system CMVALBACO2 "IT"
system CMVALBANK2 "NO"
)";
  fixture::RunCompany run(countries, "bank_details", {"DA0417"});
  struct Case {
    const char* country;
    int result, kind;
  };
  // ES and FR take the kind set beside their own entry. PT has no entry and IT's kind is "NO", so
  // both return 0 and leave the company's kind 1.
  for (const Case& c : {Case{"ES", -1, 1}, Case{"FR", -1, 2}, Case{"PT", 0, 1}, Case{"IT", 0, 1}}) {
    // A value that no kind uses shows that the call really sets it.
    int kind = -9;
    EXPECT_EQ(bank_validation_kind(c.country, &kind), c.result) << c.country;
    EXPECT_EQ(kind, c.kind) << c.country;
  }
}

TEST(BankDetails, WithoutCashTablesOnlyTheCompanysKind) {
  fixture::RunCompany run("system CMVALBANK \"NO\"\nsystem CMVALBACO1 \"FR\"\nsystem CMVALBANK1 \"2\"\n",
                          "bank_details");
  int kind = -9;
  // FR has an entry of kind 2, but without DA0417 it is passed over and the company's "NO" gives
  // kind 0.
  EXPECT_EQ(bank_validation_kind("FR", &kind), 0);
  EXPECT_EQ(kind, 0);
}
