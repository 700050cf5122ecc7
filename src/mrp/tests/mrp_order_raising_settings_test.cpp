// The settings an order-raising run refuses before it takes the run lock or
// changes anything: each case runs the real suite program and ends at the
// settings' pop-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/datafile/settings/syskeys.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

// The cenacode.m row under 061STOCK is what lets STOCK pass as an order type, while NOSUCH has no
// row and is refused. POJUMPAUTH is left out here so that a case can supply its own value.
constexpr const char* kRaisingSettingsCompany = R"(
system PO_INSTAL "YES"
system POFILESDD "po/"
system POREQS "YES"
system MRREQSTAT "0"
system MRFILESDD "mr/"
system POLASTORD "000000"
table cenacode.m
row
  narr_key "061STOCK"
  description "Stock purchases"
table mrmrpr.m
row
  record_key "P01P1                        000001"
  36 "S1"
  action "N"
  150 5.0
)";

TEST(MrpOrderRaisingSettings, OrderTypesAndRequisitionAuthorityAreCheckedFirst) {
  struct settings_case {
    const char* name;
    const char* settings;
    const char* shown;
  };
  // The first case gives POTYPEMRP the valid STOCK, so the refusal can only come from PQTYPEMRP;
  // the second breaks POTYPEMRP itself.
  const settings_case cases[] = {
      {"requisition type not a type", "system POTYPEMRP \"STOCK\"\nsystem PQTYPEMRP \"NOSUCH\"\n",
       "System key PQTYPEMRP holds NOSUCH"},
      {"order type not a type", "system POTYPEMRP \"NOSUCH\"\n", "System key POTYPEMRP holds NOSUCH"},
      {"authority no level", "system POJUMPAUTH \"7\"\n", "POJUMPAUTH holds no requisition authority level"},
  };
  for (const settings_case& c : cases) {
    // Built afresh for each case, so a setting from one case cannot decide the next.
    const fixture::RunCompany company(std::string(c.settings) + kRaisingSettingsCompany, "raise_settings",
                                      {"DA0569"});
    // The single Enter answers the settings' pop-up; no keys are supplied for a selection form.
    const fixture::ProgramRun run =
        fixture::run_suite(company.path(), "mr:mr_mrp_orders", "<ENTER>\n",
                           "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
    // A refused setting still ends with status 0, so the captured text has to show that the
    // refusal happened.
    EXPECT_EQ(run.status, 0) << c.name << run.output;
    EXPECT_NE(run.capture.find(c.shown), std::string::npos) << c.name << run.capture;
    EXPECT_EQ(run.capture.find("Purchase orders"), std::string::npos) << c.name << ": no selection form";
    EXPECT_TRUE(blank(SysKeyValue("MRLOCK", "10"))) << c.name << ": no run lock taken";
  }
}

}  // namespace
