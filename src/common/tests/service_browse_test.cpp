// The sales and purchase service look-ups: the chosen code comes back unless
// services are being tagged.
#include <gtest/gtest.h>

#include <string>

#include "platform/screen/browse.h"
#include "src/common/browses/service_browse.h"
#include "tools/run_company.h"

namespace {

// Drives the sales and purchase service look-ups with scripted keys and checks the code buffer and
// the screen. A plain choice overwrites the buffer with the code padded to 20 characters. When
// tagging, the buffer keeps what it held and the tagged keys are fetched afterwards from the
// browse.
const char* const services = R"(
table opserv.m
row
service "FIT"
22 "Fitting"
row
service "INSTALL"
22 "Installation"
)";

TEST(SalesServiceLookup, ChosenCodeComesBackUnlessTagging) {
  const struct {
    const char* name;
    int tags;
    const char* keys;
    const char* code;
  } cases[] = {{"single", 0, "<DOWN>\n<F9>\n", "INSTALL             "},
               {"tagged", 2, "<F5>\n<DOWN>\n<F5>\n<F9>\n", "FIT"}};
  for (const auto& c : cases) {
    fixture::RunCompany company(services, std::string("sales_services_") + c.name, {}, c.keys);
    // The start code is the first row, so one step down reaches INSTALL in both cases.
    char code[21] = "FIT";
    EXPECT_EQ(sales_service_browse(code, c.tags), -1) << c.name;
    EXPECT_STREQ(code, c.code) << c.name;
    EXPECT_NE(company.capture().find("Installation"), std::string::npos) << c.name;
    if (c.tags) {
      // Tags are counted from 0: FIT was tagged first, so INSTALL is number 1.
      ASSERT_NE(brselkey(1), nullptr);
      EXPECT_EQ(std::string(brselkey(1)).substr(0, 7), "INSTALL");
    }
  }
}

TEST(PurchaseServiceLookup, ChoosesFromThePurchaseServices) {
  fixture::RunCompany company(R"(
system POFILESDD "po/"
table poserv.m
row
service "FREIGHT"
description "Freight in"
unit "LOAD"
)",
                         "purchase_services", {}, "<F9>\n");
  char code[21] = "";
  EXPECT_EQ(purchase_service_browse(code, 0), -1);
  EXPECT_STREQ(code, "FREIGHT             ");
  EXPECT_NE(company.capture().find("Freight in"), std::string::npos);
}

}  // namespace
