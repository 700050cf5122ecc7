// Checks of the MRP fence pair and requirement-status settings.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/output/messages.h"
#include "src/datafile/settings/setting_checks.h"
#include "src/datafile/tests/company_fixture.h"

using fixture::Shown;

// A blank value is a valid pair of zeros. Otherwise two numbers are needed, and the second must
// not be below the first unless it is 0: "12 0" passes, "12 5" does not. A number read before the
// error is still handed back, as the 12 of "12 10000".
TEST(SettingChecks, FencePairs) {
  struct Case {
    const char* value;
    int result;
    int first;
    int second;
    const char* message;  // null: nothing shown
  } cases[] = {
      {"", 1, 0, 0, nullptr},
      {"   ", 1, 0, 0, nullptr},
      {"12 0", 1, 12, 0, nullptr},
      {"5 12", 1, 5, 12, nullptr},
      {"12 5", 0, 12, 5, "mrfences_invalid"},
      {"12345 1", 0, 0, 0, "greater_than_max"},
      {"12 10000", 0, 12, 0, "greater_than_max"},
      {"12", 0, 12, 0, "two_values_needed"},
      {"1a 2", 0, 0, 0, "contains_non_digit"},
      {"1 -2", 0, 1, 0, "contains_non_digit"},
  };
  for (const Case& c : cases) {
    Shown::capture();
    std::string value = c.value;
    // Starting at -1 shows that the parser sets both numbers even when it refuses the value.
    int first = -1, second = -1;
    EXPECT_EQ(MRFenceParse("MRGRPFENCE", value.data(), &first, &second), c.result) << c.value;
    EXPECT_EQ(first, c.first) << c.value;
    EXPECT_EQ(second, c.second) << c.value;
    if (c.message) {
      // This has to be an ASSERT, because the next line indexes the first popup.
      ASSERT_EQ(Shown::popups().size(), 1u) << c.value;
      EXPECT_EQ(Shown::popups()[0][0], fmsg(c.message, "MRGRPFENCE", 0)) << c.value;
    } else {
      EXPECT_TRUE(Shown::popups().empty()) << c.value;
    }
  }
}

// Both settings may not contain status 0: "0" against "01" is refused, while sharing the 1 is
// allowed. In "1x0" against "0" the bad character is reported, not the shared 0.
TEST(SettingChecks, RequirementStatuses) {
  struct Case {
    const char* value;
    const char* other;
    bool valid;
    const char* message;
  } cases[] = {
      {"", "0", true, nullptr},
      {"0 1 4", "1", true, nullptr},
      {"0", "01", false, "both_zero"},
      {"15", "1", false, "invalid_MRREQSTAT"},
      {"1x0", "0", false, "invalid_MRREQSTAT"},
  };
  for (const Case& c : cases) {
    Shown::capture();
    EXPECT_EQ(MRReqStatCheck(c.value, c.other), c.valid) << c.value;
    if (c.message) {
      ASSERT_EQ(Shown::popups().size(), 1u) << c.value;
      EXPECT_EQ(Shown::popups()[0][0], fmsg(c.message, 0)) << c.value;
    } else {
      EXPECT_TRUE(Shown::popups().empty()) << c.value;
    }
  }
}
