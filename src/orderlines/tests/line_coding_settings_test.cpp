// The coding settings of order lines.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/core/storage/dbi.h"
#include "src/orderlines/coding/line_coding_settings.h"
#include "tools/test_company.h"

namespace {

// What a load leaves behind, returned by value. The tables are closed by then, so the handles
// serve just to show whether a table was opened (0 or more) or not (-1).
struct Loaded {
  currency_ctx currency{};
  order_files files{};
};

// Builds a company from the settings text and runs the settings load inside it. The tag keeps the
// companies of the tests apart.
Loaded load(const std::string& text, const std::string& tag) {
  fixture::TestCompany company(text, tag);
  const auto old = std::filesystem::current_path();
  // The data directories are relative ("op/", "nl/"), so they resolve only from the company's own
  // directory. The old directory is put back before the company goes out of scope.
  std::filesystem::current_path(company.path());
  Loaded loaded;
  // Left over on purpose: a load that skips this account must still blank it, which the test
  // without cost of sales checks.
  std::strcpy(loaded.currency.nl_goods, "stale");
  const int sysdir = dbi_open(company.file("sysdir.m").c_str(), 0, 0, 0);
  nljc_settings_load(&loaded.currency, sysdir, &loaded.files, "op/");
  dbi_close(-1, 0);
  std::filesystem::current_path(old);
  return loaded;
}

// A nominal ledger of four-character codes without cost centres, holding
// the default accounts the settings name.
const char* const ledger = R"(
    system NLFILESDD "nl/"
    system NLCODESTR "4"
    system NLCCSTR ""
    system NLACSTR ""
    table nlcode.m
    table nlmast.m
    row
    code "4000"
    row
    code "1200"
    row
    code "5000"
    row
    code "4100"
    row
    code "4900"
    row
    code "4999"
    posting_type "N"
)";

}  // namespace

TEST(LineCodingSettings, CostOfSalesCodingReadsItsAccountsAndOpensItsTable) {
  const Loaded loaded = load(std::string(ledger) + R"(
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
  // Nothing asks for job costing here, so the flag stays 0 and both job costing tables stay
  // unopened.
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
  // OPCOS governs the rest: with it off, service cost of sales stays off in spite of its own
  // "YES", and the sales account 4000 is not taken over.
  EXPECT_EQ(c.cos_post, 0);
  EXPECT_EQ(c.service_cos, 0);
  EXPECT_EQ(c.job_costing, 0);  // job costing needs "JC_INSTAL" too
  EXPECT_STREQ(c.nl_sales, "");
  EXPECT_STREQ(c.nl_goods, "");
  EXPECT_EQ(loaded.files.opcos, -1);
}

// A default account the nominal ledger refuses (not on file, not open to
// direct posting, empty) ends the run as a failure.
TEST(LineCodingSettings, ADefaultAccountTheLedgerRefusesEndsTheRun) {
  // Each case spoils one setting of an otherwise valid set. 7777 and 12 are not among the ledger's
  // codes; 4999 is on file but has posting type "N".
  const struct {
    const char* key;
    const char* code;
  } cases[] = {{"OPNLCOST", "7777"}, {"OPNLSTOCK", "4999"}, {"OPNLSALES", "12"}, {"OPNLGDS", "7777"}, {"OPNLDISC", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::string keys = R"(
    system OPFILESDD "op/"
    system NL_INSTAL "YES"
    system OPCOS "YES"
    system OPNLSALES "4000"
    system OPNLSTOCK "1200"
    system OPNLCOST "5000"
    system OPNLGDS "4100"
    system OPNLDISC "4900"
    table opcos.m
  )";
    const std::string line = std::string("system ") + c.key + " \"";
    // Replaces the setting's whole line up to its newline, so system OPNLCOST "5000" becomes
    // system OPNLCOST "7777". Each key in the cases must occur in the text above for the search to
    // succeed.
    const std::size_t at = keys.find(line);
    keys.replace(at, keys.find('\n', at) - at, line + c.code + "\"");
    // The load runs in a child process, since the refusal exits with code 1 and would otherwise
    // end the test program. It also keeps the change of directory, which is not undone on that
    // path, out of the later cases.
    EXPECT_EXIT(load(std::string(ledger) + keys, std::string("coding-invalid-") + c.key), testing::ExitedWithCode(1),
                "");
  }
}
