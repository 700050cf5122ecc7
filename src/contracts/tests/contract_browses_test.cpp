// Look-ups of contracts, authorised users, customers and reference codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/contracts/browses/asset_browse.h"
#include "src/contracts/browses/contract_browses.h"
#include "src/contracts/browses/reference_browses.h"
#include "platform/core/run/appstate.h"
#include "tools/run_company.h"

namespace {

// The rows are chosen so that each filter has something to hide: CUST01 has two contracts and
// CUST02 one, the two customers differ in currency, and only C1 has a default bill-to, which makes
// BILL01 a mark of C1's row.
constexpr const char* browse_rows = R"(
system RBFILESDD "rb/"
table rbconth.m
row
  contract_number "C1"
  customer "CUST01"
  contract_status "A"
  default_bill_to "BILL01"
  description "First contract"
row
  contract_number "C2"
  customer "CUST01"
  contract_status "S"
row
  contract_number "C3"
  customer "CUST02"
  contract_status "T"
table rbcontu.m
row
  contract_number "C1"
  customer "CUST01"
row
  contract_number "C2"
  customer "CUST01"
row
  contract_number "C3"
  customer "CUST02"
table slcust.m
row
  customer "CUST01"
  alpha "ALPHA1"
  name "Pound Customer"
  currency "GBP"
row
  customer "CUST02"
  alpha "ALPHA2"
  name "Euro Customer"
  currency "EUR"
table rbgar.m
row
  gl_rule_code "RULE1"
  spread_method "E"
)";

}  // namespace

TEST(ContractBrowses, UserBrowseHidesContractsBeforeTheGivenOne) {
  fixture::RunCompany company(browse_rows, "contract_browses_users");
  ScopedApp app("rb", "contract_entry");
  // <F9> ends the first browse with a choice and <F1> leaves the second without one.
  company.script("<F9>\n<F1>\n");
  // The code passed in is also where the list starts, so <F9> on the first row shown takes C2 and
  // not C1.
  char contract[16] = "C2";
  EXPECT_EQ(contract_user_browse(contract, "CUST01", "CUST01", 0), 1);
  // The code returns padded to 15 characters, the size of the buffer less its closing null.
  EXPECT_STREQ(contract, "C2             ");
  char none[16] = "";
  // The empty code starts this list at the top, so C1 may appear in it. Leaving with <F1> gives 0.
  EXPECT_EQ(contract_user_browse(none, "CUST01", "CUST01", 1), 0);
  const std::string capture = company.capture();
  // Cuts the capture at the second wait for a key, which leaves only the window that started at
  // C2. C1 may be shown later, so the search for it must not run over the whole capture.
  const std::string first_window = capture.substr(0, capture.find("--- wait 2"));
  EXPECT_EQ(first_window.find("C1 "), std::string::npos) << first_window;
  EXPECT_NE(capture.find("Pound Customer"), std::string::npos);
  EXPECT_NE(capture.find("BILL01"), std::string::npos) << capture;  // the contract's default bill-to
  EXPECT_EQ(capture.find("C3"), std::string::npos);                   // another customer's contract
}

TEST(ContractBrowses, CustomerBrowseShowsOnlyTheCurrencyUnlessUnfiltered) {
  fixture::RunCompany company(browse_rows, "contract_browses_customers");
  ScopedApp app("rb", "contract_entry");
  // The first <F9> belongs to the filtered list, where CUST02 is the first row. The unfiltered
  // list begins with CUST01, so it needs <DOWN> before <F9> to reach the same customer.
  company.script("<F9>\n<DOWN>\n<F9>\n");
  char customer[9] = "";
  EXPECT_EQ(contract_customer_browse(customer, 1, 0, 0, "EUR"), 1);
  EXPECT_STREQ(customer, "CUST02  ");
  // Empties the code left by the first browse, so that the second one starts from the top and
  // shows CUST01 too.
  std::strcpy(customer, "");
  // The fourth argument lifts the currency filter, although "EUR" is still passed.
  EXPECT_EQ(contract_customer_browse(customer, 1, 0, 1, "EUR"), 1);
  EXPECT_STREQ(customer, "CUST02  ");
  const std::string capture = company.capture();
  // Keeps the text up to just behind the first "Euro Customer". CUST01 sorts before CUST02, so
  // without the filter its name would already stand in this part.
  const std::string filtered = capture.substr(0, capture.find("Euro Customer") + 20);
  EXPECT_EQ(filtered.find("Pound Customer"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Pound Customer"), std::string::npos) << capture;
}

TEST(ContractBrowses, ContractAndRuleBrowsesCopyTheChosenCode) {
  fixture::RunCompany company(browse_rows, "contract_browses_contracts");
  ScopedApp app("rb", "contract_entry");
  // The first two lines serve the contract browse, the third chooses the rule and the last leaves
  // the second rule browse.
  company.script("<DOWN>\n<F9>\n<F9>\n<F1>\n");
  char contract[16] = "";
  EXPECT_EQ(contract_browse(contract, "", 0), 1);
  EXPECT_STREQ(contract, "C2             ");
  char rule[11] = "";
  rbgar_rec row{};
  // A chosen rule gives -1 here, not the 1 of the contract browse, and the row is filled along
  // with the code. Leaving the browse gives 0.
  EXPECT_EQ(gl_rule_browse(rule, &row), -1);
  EXPECT_STREQ(rule, "RULE1     ");
  EXPECT_STREQ(row.spread_method, "E");
  char unchanged[11] = "KEEP";
  // No row is wanted here, and the abandoned browse must leave the caller's code as it was.
  EXPECT_EQ(gl_rule_browse(unchanged, nullptr), 0);
  EXPECT_STREQ(unchanged, "KEEP");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("BILL01"), std::string::npos) << capture;
}

// The assets of a system's components: one carried by another system's
// component is hidden, the system's own and a free one are shown.
TEST(ContractBrowses, AssetBrowseOfASystemHidesAssetsOfOtherSystems) {
  // Both component rows carry the number COMP1 and differ only in their system, so A2 can be
  // hidden only because of SYS2. A3 is on no component and counts as free.
  fixture::RunCompany company(std::string(browse_rows) + R"(
system FAFILESDD "fa/"
table famast.m
row
  asset_number "A1"
  description "Own press"
row
  asset_number "A2"
  description "Other lathe"
row
  asset_number "A3"
  description "Free drill"
table rbincom.m
row
  system_number "SYS1"
  component_number "COMP1"
  asset_no "A1"
row
  system_number "SYS2"
  component_number "COMP1"
  asset_no "A2"
)",
                              "contract_browses_assets");
  ScopedApp app("rb", "component_entry");
  // By number, the first row (A1) chosen; then abandoned.
  company.script("<ENTER>\n<F9>\n<ENTER>\n<F1>\n");
  char asset[15] = "";
  EXPECT_EQ(asset_browse(asset, "SYS1"), 1);
  // The number is padded to 14 characters, two of text and twelve blanks.
  EXPECT_STREQ(asset, "A1            ");
  char unchanged[15] = "A3";
  // The second browse is left with <F1>: it gives 0 and the number passed in stays as it was,
  // without padding.
  EXPECT_EQ(asset_browse(unchanged, "SYS1"), 0);
  EXPECT_STREQ(unchanged, "A3");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Assets free for this system"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Own press"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Free drill"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("Other lathe"), std::string::npos) << capture;
}
