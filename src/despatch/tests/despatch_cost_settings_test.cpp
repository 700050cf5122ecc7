// The cost and ledger-code settings of lines added during a despatch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/despatch/confirmation/despatch_cost_settings.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

// Every case of the first test gives all five codes, so a code that loads empty was held back by
// the two switches and not by a missing key.
constexpr const char* ledger_codes = R"(
system OPNLGDS "GOODS"
system OPNLSALES "SALES"
system OPNLSTOCK "STOCK"
system OPNLCOST "COST"
system OPNLACCESS "YES"
)";

// With one switch alone the stock and cost codes load empty, while the goods and sales codes and
// ledger access load either way. A setting that is on reads -1, not 1.
TEST(DespatchCostSettings, CostOfSalesCodingNeedsBothKeys) {
  const struct {
    const char* service_cos;
    const char* cos;
    int on;
  } cases[] = {{"YES", "NO", 0}, {"NO", "YES", 0}, {"YES", "YES", -1}};
  for (const auto& c : cases) {
    DespatchCompany company(std::string(ledger_codes) + "system OPSERVCOS \"" + c.service_cos +
                                "\"\nsystem OPCOS \"" + c.cos + "\"\n",
                            "desp_cost_cos");
    despatch_cost_settings settings;
    load_despatch_cost_settings(&settings);
    EXPECT_EQ(settings.cost_of_sales, c.on) << c.service_cos << c.cos;
    EXPECT_STREQ(settings.goods_code, "GOODS");
    EXPECT_STREQ(settings.sales_code, "SALES");
    EXPECT_EQ(settings.ledger_access, -1);
    EXPECT_STREQ(settings.stock_code, c.on ? "STOCK" : "");
    EXPECT_STREQ(settings.cost_code, c.on ? "COST" : "");
    // The sales-codes table is made in the order directory when it is missing.
    EXPECT_EQ(settings.sales_codes_handle >= 0, c.on != 0);
    // Neither this test nor despatch_tables names opcos.m, so the file comes from the load itself,
    // and with the coding off none may be left behind.
    EXPECT_EQ(fixture::table_exists(company.file("op/opcos.m")), c.on != 0);
  }
}

// The other job keys and both tables are the same in each case, so OPSLPOST alone decides: NO
// opens both tables, DIRECT and YES leave both handles negative.
TEST(DespatchCostSettings, JobCostingFollowsTheLedgerPostingMode) {
  const struct {
    const char* posting;
    int on;
  } cases[] = {{"DIRECT", 0}, {"YES", 0}, {"NO", -1}};
  for (const auto& c : cases) {
    DespatchCompany company(std::string("system JCFILESDD \"jc/\"\nsystem JC_INSTAL \"YES\"\nsystem SLJCPOST \"YES\"\n") +
                                "system OPSLPOST \"" + c.posting + "\"\ntable jcmast.m\ntable jcexps.m\n",
                            "desp_cost_jobs");
    despatch_cost_settings settings;
    load_despatch_cost_settings(&settings);
    EXPECT_EQ(settings.job_costing, c.on) << c.posting;
    EXPECT_EQ(settings.job_master_handle >= 0, c.on != 0) << c.posting;
    EXPECT_EQ(settings.job_expenses_handle >= 0, c.on != 0) << c.posting;
    // No cost-of-sales switch is given here, so job costing alone must not open the sales-codes
    // table.
    EXPECT_EQ(settings.sales_codes_handle, -1);
  }
}

}  // namespace
