// Captions of the contract period unit codes.
#include <gtest/gtest.h>

#include "platform/core/run/appstate.h"
#include "src/contracts/periods/period_units.h"

// Codes are matched by their full three digits: "1" has no caption though "001" has. Code 005, an
// empty code and a null one give an empty text.
TEST(PeriodUnits, CaptionsOfTheFiveCodes) {
  setapp("t", "t", 0);
  struct Case { const char* code; const char* caption; };
  const Case cases[] = {{"000", "Unlimited"}, {"001", "Days"}, {"003", "Months"}, {"004", "Years"},
                        {"005", ""},          {"", ""},        {"1", ""},        {nullptr, ""}};
  for (const Case& c : cases) EXPECT_STREQ(PeriodUnitText(c.code), c.caption) << (c.code ? c.code : "null");
}
