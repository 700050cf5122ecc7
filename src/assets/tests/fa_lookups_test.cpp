// The template look-ups (by number, used ones only, by invoice), the asset
// and category look-ups of the capital allowances and their switch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/assets/fixed_assets/fa_asset_enquiry.h"
#include "src/assets/fixed_assets/fa_asset_menu.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/fixed_assets/fa_template_browses.h"
#include "src/datafile/access/file_open.h"
#include "tools/run_company.h"

namespace {

// Status "0" is a pending template and "1" a used one. The order numbers run against the template
// numbers on purpose: INV0000001 belongs to T00002, so a look-up in invoice order starts on a
// different row from one in template order.
constexpr const char* templates_company = R"(
system FAFILESDD "fa/"
table fatemp.m
row
template_no "T00001  "
order_no "INV0000002"
template_status "0"
description "Pending lathe"
row
template_no "T00002  "
order_no "INV0000001"
template_status "1"
description "Used drill"
row
template_no "T00003  "
order_no "INV0000003"
template_status "1"
description "Used press"
)";

// Asset numbers are ten digits padded with four blanks to 14 characters. By number the rows run 5,
// 17, 20, by short name ALPHA, MIKE, ZULU, so the asset chosen tells which order a look-up used.
constexpr const char* assets_company = R"(
system FAFILESDD "fa/"
system FANUMBERS "YES"
system CCA_INSTAL "YES"
table famast.m
row
asset_number "0000000005    "
alpha "ALPHA"
description "Fifth"
row
asset_number "0000000017    "
alpha "ZULU"
description "Seventeenth"
row
asset_number "0000000020    "
alpha "MIKE"
description "Twentieth"
table facat.m
row
code "P1 "
description "Plant"
type "MAI"
row
code "P2 "
description "Cars"
type "POO"
)";

// Holds the template table open for one block. Declare it after the RunCompany: locals are
// destroyed in reverse order, so the table is closed while its company still exists. A failed open
// is reported by the EXPECT, but the test carries on.
struct template_table {
  int handle = -1;
  template_table() { EXPECT_EQ(open_fa_template(&handle, 1, "fa/", 1), 1); }
  ~template_table() { fa_close_template(&handle); }
};

}  // namespace

TEST(FaTemplateBrowses, ChosenTemplateIsReadAndAbandonChangesNothing) {
  {
    // The used templates are T00002 and T00003, so one step down from the first row offered
    // reaches T00003.
    fixture::RunCompany company(templates_company, "fa_browse_history", {}, "<DOWN><F9>\n");
    template_table table;
    fatemp_rec row{};
    char number[9] = "T00001";
    ASSERT_EQ(fa_template_browse_history(table.handle, &row, number), 1) << company.capture();
    EXPECT_STREQ(number, "T00003  ");  // the pending T00001 is not offered
    EXPECT_STREQ(row.description, "Used press");
    const std::string shown = company.capture();
    EXPECT_EQ(shown.find("Pending lathe"), std::string::npos) << shown;
    EXPECT_NE(shown.find("HISTORY"), std::string::npos) << shown;
  }
  {
    // F9 without a move takes the row the window opens on. In invoice order that is INV0000001,
    // hence T00002 although T00001 is the lower template number.
    fixture::RunCompany company(templates_company, "fa_browse_invoice", {}, "<F9>\n");
    template_table table;
    fatemp_rec row{};
    char number[9] = "";
    ASSERT_EQ(fa_template_browse_invoice(table.handle, &row, number), 1);
    EXPECT_STREQ(number, "T00002  ");  // the first invoice number
  }
  {
    fixture::RunCompany company(templates_company, "fa_browse_leave", {}, "<F1>\n");
    template_table table;
    fatemp_rec row{};
    char number[9] = "T00002";
    // Leaving with F1 answers 0. The number stays "T00002" without the two padding blanks a chosen
    // number gets, which shows it was not written back.
    EXPECT_EQ(fa_template_browse(table.handle, &row, number), 0);
    EXPECT_STREQ(number, "T00002");
    EXPECT_NE(company.capture().find("Fixed-Asset Templates"), std::string::npos);
  }
}

TEST(FaAssetEnquiry, ByNumberStartsAtTheTenDigitNumber) {
  fixture::RunCompany company(assets_company, "fa_enquiry_number", {}, "<F9>\n");
  famast_rec row{};
  // The typed 17 has to become 0000000017 before the search. As plain text "17" sorts after
  // 0000000020, so a search for it as typed would pass every asset here.
  std::strcpy(row.asset_no, "17");
  ASSERT_EQ(fa_asset_browse_by_number(FileHandle(famast_file, 1), &row), 1);
  EXPECT_EQ(std::string(row.asset_no, 14), "0000000017    ");
  EXPECT_EQ(std::string(row.description, 11), "Seventeenth");
}

TEST(FaAssetEnquiry, ChoiceOfLookUpAndLeavingUnchanged) {
  {
    // the second choice: by short name, from "M"
    fixture::RunCompany company(assets_company, "fa_enquiry_alpha", {}, "<DOWN><ENTER>\n<F9>\n");
    famast_rec row{};
    std::strcpy(row.asset_no, "M");
    // The answer is the position of the look-up chosen, here 2, and 0 when the operator leaves.
    // The start text travels in asset_no even for the short name: the first name from "M" on is
    // MIKE.
    EXPECT_EQ(fa_asset_enquiry(FileHandle(famast_file, 1), &row), 2) << company.capture();
    EXPECT_EQ(std::string(row.alpha, 4), "MIKE");
  }
  {
    fixture::RunCompany company(assets_company, "fa_enquiry_leave", {}, "<ENTER>\n<F1>\n");
    famast_rec row{};
    std::strcpy(row.asset_no, "17");
    EXPECT_EQ(fa_asset_enquiry(FileHandle(famast_file, 1), &row), 0);
    // The by-number look-up starts at the ten-digit form, yet after F1 the caller still has the
    // text as typed.
    EXPECT_STREQ(row.asset_no, "17");
  }
}

TEST(FaCategoryBrowse, ChosenCategoryAndTheSwitchReadOnce) {
  fixture::RunCompany company(assets_company, "fa_category", {}, "<DOWN><F9>\n");
  facat_rec row{};
  ASSERT_EQ(fa_category_browse(FileHandle(facat_file, 1), &row), 1);
  EXPECT_EQ(std::string(row.code, 3), "P2 ");
  EXPECT_EQ(std::string(row.type, 3), "POO");
  // This must be the first reading of the switch in the test process. A test run earlier that read
  // it under a company with another setting would fix that answer for this one too.
  EXPECT_EQ(cca_installed(), 1);
  fixture::RunCompany other("system CCA_INSTAL \"NO\"\n", "fa_cca_changed");
  EXPECT_EQ(cca_installed(), 1);  // read once for the run
}

// The look-ups over the assets' links, starting at the given asset's link:
// the model and serial number shown as one field under its heading, the
// serial number column its first 10 characters, headings from the
// integration's messages; the contract look-up offers only links with a
// contract.
TEST(FaAssetLinkBrowses, ColumnsAndTheContractFilter) {
  // Assets 5 and 17 have links and asset 20 has none; of the two links just the one of asset 17
  // carries a contract.
  const std::string text = std::string(assets_company) + R"(table famastc.m
row
base_key "0000000005    "
model_ser_no "MOD5      SERIAL5-ABCDEFGHIJKL"
system_number "SYS5"
row
base_key "0000000017    "
model_ser_no "MOD17     SERIAL17-ABCDEFGHIJK"
system_number "SYS17"
contract_number "CON17"
)";
  const struct {
    const char* name;
    int (*browse)(char*, int);
    const char* chosen;
    // The serial number's cut is proved from both sides: "SERIAL5-AB" is 10 characters and must be
    // followed by a blank, while "SERIAL5-ABC" must not appear.
    std::vector<std::string> shown, not_shown;
  } cases[] = {
      {"model", fa_asset_browse_model, "0000000005    ", {"MOD5      SERIAL5-ABCDEFGHIJKL", "Fifth"}, {}},
      {"system", fa_asset_browse_system, "0000000005    ", {"Asset number", "SYS5", "SERIAL5-AB "}, {"SERIAL5-ABC"}},
      {"contract", fa_asset_browse_contract, "0000000017    ", {"CON17", "Seventeenth"}, {"SYS5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(text, std::string("fa_link_browse_") + c.name, {}, "<F9>\n");
    // Room for 14 characters and the terminator. The contract look-up gets the same start, but the
    // link of asset 5 has no contract, so its first row is asset 17.
    char asset_no[15] = "0000000005";  // the window starts at its link
    ASSERT_EQ(c.browse(asset_no, sizeof asset_no), 1) << company.capture();
    EXPECT_STREQ(asset_no, c.chosen);
    const std::string capture = company.capture();
    for (const std::string& shown : c.shown) EXPECT_NE(capture.find(shown), std::string::npos) << shown << "\n" << capture;
    for (const std::string& hidden : c.not_shown) EXPECT_EQ(capture.find(hidden), std::string::npos) << hidden;
  }
}

// Only a whole number is taken for one: a typed text that merely starts
// with digits is looked for as typed.
TEST(FaAssetEnquiry, ByNumberTakesOnlyAWholeNumberForOne) {
  // Blanks around a number do not matter, so " 17 " finds 0000000017. With "17X" the key is the
  // typed text padded to 14 characters; reading just its leading digits would end on asset 17
  // instead.
  const struct {
    const char* typed;
    const char* chosen;
  } cases[] = {{"17", "0000000017    "}, {" 17 ", "0000000017    "}, {"17X", "17X           "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Both candidates are on file, so a wrong reading of the typed text picks the other row
    // instead of finding nothing. The run is named by the case's index because the typed texts
    // contain blanks.
    fixture::RunCompany company(R"(
system FAFILESDD "fa/"
system FANUMBERS "YES"
table famast.m
row
asset_number "0000000017    "
description "Seventeenth"
row
asset_number "17X           "
description "Lettered"
)", std::string("fa_enquiry_whole_number_") + std::to_string(&c - cases), {}, "<F9>\n");
    famast_rec row{};
    std::strcpy(row.asset_no, c.typed);
    ASSERT_EQ(fa_asset_browse_by_number(FileHandle(famast_file, 1), &row), 1);
    EXPECT_EQ(std::string(row.asset_no, 14), c.chosen);
  }
}
