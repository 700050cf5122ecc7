// Whether the payment-letters module is installed, by its system key.
#include <gtest/gtest.h>

#include <string>

#include "src/cheques/letters/letters_installed.h"
#include "tools/run_company.h"

TEST(LettersInstalled, OnlyYesInstallsTheModule) {
  struct Case {
    const char* setting;  // the system key's line, "" when absent
    int installed;
  };
  const Case cases[] = {{"system CM_INSTAL \"YES\"\n", -1}, {"system CM_INSTAL \"NO\"\n", 0}, {"", 0}};
  for (const Case& c : cases) {
    fixture::RunCompany company(c.setting, "letters_installed");
    EXPECT_EQ(cm_installed(), c.installed) << c.setting;
  }
}
