// The look-up of a nominal posting code for programs outside the ledger.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/appstate.h"
#include "src/tax/nominal_code_pick.h"
#include "tools/run_company.h"

// The first company sits in a block of its own, so it is gone before the second is set up. With
// NL_INSTAL at NO the caller's 4000 must survive the refusal.
TEST(NominalCodePick, RefusedWithoutTheLedgerThenChosen) {
  {
    fixture::RunCompany company("system NL_INSTAL \"NO\"\n", "nominal_pick_off", {}, "<ENTER>\n");
    setapp("op", "charge_scheme_entry", 0);
    char code[17] = "4000";
    nominal_code_pick(code);
    EXPECT_STREQ(code, "4000");
    EXPECT_NE(company.capture().find("The nominal ledger is not installed"), std::string::npos);
  }
  fixture::RunCompany company("system NL_INSTAL \"YES\"\nsystem NLCODESTR \"4\"\ntable nlmast.m\nrow\ncode \"4000\"\n"
                              "row\ncode \"5000\"\n",
                              "nominal_pick_on", {}, "<DOWN>\n<F9>\n");
  setapp("op", "charge_scheme_entry", 0);
  char code[17] = "";
  // The list holds 4000 and 5000 in code order; DOWN moves off the first and F9 takes the second,
  // so an empty code becomes 5000.
  nominal_code_pick(code);
  EXPECT_STREQ(code, "5000") << company.capture();
}
