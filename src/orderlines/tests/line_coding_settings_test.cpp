// The coding settings of order lines.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/core/storage/dbi.h"
#include "src/orderlines/coding/line_coding_settings.h"
#include "tools/test_company.h"

namespace {

struct Loaded {
  currency_ctx currency{};
  order_files files{};
};

Loaded load(const std::string& text, const std::string& tag) {
  fixture::TestCompany company(text, tag);
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(company.path());
  Loaded loaded;
  std::strcpy(loaded.currency.nl_goods, "stale");
  const int sysdir = dbi_open(company.file("sysdir.m").c_str(), 0, 0, 0);
  nljc_settings_load(&loaded.currency, sysdir, &loaded.files, "op/");
  dbi_close(-1, 0);
  std::filesystem::current_path(old);
  return loaded;
}

}  // namespace

TEST(LineCodingSettings, CostOfSalesCodingReadsItsAccountsAndOpensItsTable) {
  const Loaded loaded = load(R"(
    system OPFILESDD "op/"
    system NL_INSTAL "YES"
    system OPCOS "YES"
    system OPNLSALES "4000"
    system OPNLSTOCK "1200"
    system OPNLCOST "5000"
    system OPSERVCOS "YES"
    system OPNLGDS "4100"
    system OPNLDISC "4900"
    system OPNLACCESS "YES"
    table opcos.m
  )", "coding-cos");
  const currency_ctx& c = loaded.currency;
  EXPECT_EQ(c.nl_installed, -1);
  EXPECT_EQ(c.cos_post, -1);
  EXPECT_EQ(c.service_cos, -1);
  EXPECT_EQ(c.nl_access, -1);
  EXPECT_EQ(c.job_costing, 0);
  EXPECT_STREQ(c.nl_sales, "4000");
  EXPECT_STREQ(c.nl_stock, "1200");
  EXPECT_STREQ(c.nl_cost, "5000");
  EXPECT_STREQ(c.nl_goods, "4100");
  EXPECT_STREQ(c.nl_disc, "4900");
  EXPECT_GE(loaded.files.opcos, 0);
  EXPECT_EQ(loaded.files.jcmast, -1);
  EXPECT_EQ(loaded.files.jcexps, -1);
}

TEST(LineCodingSettings, WithoutCostOfSalesTheCostAccountsStayEmpty) {
  const Loaded loaded = load(R"(
    system OPFILESDD "op/"
    system OPCOS "NO"
    system OPNLSALES "4000"
    system OPSERVCOS "YES"
    system SLJCPOST "YES"
  )", "coding-plain");
  const currency_ctx& c = loaded.currency;
  EXPECT_EQ(c.cos_post, 0);
  EXPECT_EQ(c.service_cos, 0);
  EXPECT_EQ(c.job_costing, 0);  // job costing needs "JC_INSTAL" too
  EXPECT_STREQ(c.nl_sales, "");
  EXPECT_STREQ(c.nl_goods, "");
  EXPECT_EQ(loaded.files.opcos, -1);
}
