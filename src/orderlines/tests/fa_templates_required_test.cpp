// The pop-up that a product needs fixed-asset templates: F9 goes on, F1 not.
#include <gtest/gtest.h>

#include <string>

#include "src/orderlines/fa_templates/fa_templates_required.h"
#include "tools/run_company.h"

TEST(FaTemplatesRequired, F9GoesOnAndF1Leaves) {
  fixture::RunCompany company("", "fa_required");
  company.script("<F9>\n<F1>\n");
  EXPECT_TRUE(fa_templates_required("01LATHE"));
  EXPECT_FALSE(fa_templates_required("01LATHE"));
  EXPECT_NE(company.capture().find("01LATHE"), std::string::npos);
  EXPECT_NE(company.capture().find("fixed-asset templates"), std::string::npos);
}
