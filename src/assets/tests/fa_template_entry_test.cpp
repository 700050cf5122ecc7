// The fixed-asset template entry: a new order-line template stored with F9,
// an abandoned one that still takes its number, and page 1's refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/assets/fixed_assets/fa_template_entry.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/datafile/settings/syskeys.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* company_text = R"(
system FAFILESDD "fa/"
system FATEMPLATE "00004"
system FALASTNO "0000000041                    "
system FAPERIOD "11/15"
system FAPERIODS "12"
system FAVALDEC "2"
system FANLCAT "BLDG"
system FADEPCAT "D2"
system FATPSTATUS "Approved"
table opdettp.m
table fadep.m
row
  0 "D2"
  36 "SLL"
  40 60.0
  48 2
table fatemp.m
table fatempa.m
table famast.m
)";

fa_entry_request order_line_request(double value) {
  fa_entry_request request{};
  std::memcpy(request.line_no, "   1", 4);
  std::snprintf(request.invoice_no, sizeof request.invoice_no, "%s", "ORD1");
  std::snprintf(request.account, sizeof request.account, "%s", "CUST1");
  request.source[0] = '9';
  request.template_type[0] = 'N';
  request.value = value;
  return request;
}

bool read_template(const char* number, fatemp_rec* row, fatempa_xstruct* ext) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.8s", number);
  FXSelect(fatemp_file, fatempa_file);
  return FileReadx(fatemp_file, 1, -1, "D", 1, key, lockflag::none, row, ext, 0, 0, sizeof *ext) != 0;
}

}  // namespace

TEST(FaTemplateEntry, NewOrderLineTemplateIsStoredWithF9) {
  fixture::RunCompany company(company_text, "fa_entry_store", {"DA0476"});
  // asset number and add-on left blank, description, short name, date; F9 on
  // the category, F9 confirms the first period, F9 stores
  company.script("<ENTER>\n<ENTER>\nLathe\nLATHE1\n01/11/15\n<F9>\n<F9>\n<F9>\n");
  fa_entry_request request = order_line_request(250);
  char number[9] = {};
  ASSERT_EQ(fa_template_entry(number, &request), 1) << company.capture();
  EXPECT_STREQ(number, "T00005  ");
  fatemp_rec row{};
  fatempa_xstruct ext{};
  ASSERT_TRUE(read_template(number, &row, &ext));
  EXPECT_STREQ(row.order_no, "ORD1");
  EXPECT_EQ(std::string(row.lineno, 4), "   1");
  EXPECT_STREQ(row.description, "Lathe");
  EXPECT_STREQ(row.code, "D2 ");
  EXPECT_EQ(std::string(row.nlcat, 4), "BLDG");
  EXPECT_STREQ(row.tper, "01/16");  // two periods after 11/15 with 12 a year
  EXPECT_EQ(row.status[0], '9');
  EXPECT_EQ(row.template_status[0], '0');
  EXPECT_DOUBLE_EQ(row.cap, 250);
  EXPECT_STREQ(ext.module, "op");
  EXPECT_EQ(std::string(ext.line_key, 14), "ORD1         1");
  EXPECT_EQ(ext.status[0], 'A');
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Fixed-asset period 11/15"), std::string::npos) << capture;  // the heading
  EXPECT_NE(capture.find("Method SLL, life 60 periods"), std::string::npos) << capture;  // the code's life
  EXPECT_EQ(ext.template_type[0], 'N');
  EXPECT_DOUBLE_EQ(request.value, 250);
  EXPECT_NE(fixture::system_log_text().find("Template T00005 created"), std::string::npos) << fixture::system_log_text();
}

TEST(FaTemplateEntry, AbandonedTemplateKeepsItsNumberButStoresNothing) {
  // A module ready for its first run heads the entry with its start period.
  fixture::RunCompany company(std::string(company_text) + "system FASTATUS \"READY\"\n", "fa_entry_abandon",
                              {"DA0476"});
  company.script("<F1>\n");
  fa_entry_request request = order_line_request(250);
  char number[9] = {};
  EXPECT_EQ(fa_template_entry(number, &request), 0);
  EXPECT_STREQ(number, "T00005  ");
  EXPECT_STREQ(SysKeyValue("FATEMPLATE", "10"), "00005");
  fatemp_rec row{};
  fatempa_xstruct ext{};
  EXPECT_FALSE(read_template(number, &row, &ext));
  EXPECT_NE(company.capture().find("Starting at period 11/15"), std::string::npos) << company.capture();
}

TEST(FaTemplateEntry, PageOneRefusesWhatCannotBePosted) {
  const struct {
    const char* name;
    double value;
    const char* keys;
    const char* message;
  } cases[] = {
      {"no_value", 0, "<ENTER>\n<ENTER>\nLathe\n<F9>\n<ENTER>\n<F1>\n", "capital value must be above 0"},
      {"no_description", 250, "<ENTER>\n<ENTER>\n<F9>\n<ENTER>\n<F1>\n", "Enter a description"},
      {"unknown_code", 250, "<ENTER>\n<ENTER>\nLathe\nL\n01/11/15\nXX<F9>\n<ENTER>\n<F1>\n",
       "depreciation code is not on file"},
      {"unknown_asset_adjusted", 250, "77\n<F9>\n<ENTER>\n<F1>\n", "needs an asset on file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(company_text, std::string("fa_entry_") + c.name, {"DA0476"});
    company.script(c.keys);
    fa_entry_request request = order_line_request(c.value);
    if (std::strcmp(c.name, "unknown_asset_adjusted") == 0) request.template_type[0] = 'A';
    char number[9] = {};
    EXPECT_EQ(fa_template_entry(number, &request), 0);
    EXPECT_NE(company.capture().find(c.message), std::string::npos) << company.capture();
  }
}

// With the nominal ledger installed the category must be on file: its
// description is shown beside it; a category not on file is refused.
TEST(FaTemplateEntry, WithTheLedgerTheCategoryMustBeOnFile) {
  const std::string keys_store = "<ENTER>\n<ENTER>\nLathe\nLATHE1\n01/11/15\n<F9>\n<F9>\n<F9>\n";
  const std::string keys_refused = "<ENTER>\n<ENTER>\nLathe\nLATHE1\n01/11/15\n<F9>\n<ENTER>\n<F1>\n";
  const struct {
    const char* name;
    const char* categories;
    const std::string& keys;
    int result;
    const char* shown;
  } cases[] = {
      {"category_on_file", "row\n  0 \"BLDG\"\n  6 \"Buildings\"\n", keys_store, 1, "Buildings"},
      {"category_missing", "row\n  0 \"PLNT\"\n  6 \"Plant\"\n", keys_refused, 0, "The nominal category is unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string(company_text) + "system NL_INSTAL \"YES\"\ntable fanlcat.m\n" + c.categories;
    fixture::RunCompany company(text, std::string("fa_entry_") + c.name, {"DA0476"});
    company.script(c.keys);
    fa_entry_request request = order_line_request(250);
    char number[9] = {};
    EXPECT_EQ(fa_template_entry(number, &request), c.result) << company.capture();
    EXPECT_NE(company.capture().find(c.shown), std::string::npos) << company.capture();
  }
}

// The disposal page shows the state of the asset being disposed of: its
// values, the periods depreciated and, for a straight-line code, the life
// left (60 - 12); no proceeds are refused.
TEST(FaTemplateEntry, TheDisposalPageShowsTheAssetsValues) {
  std::string text = company_text;
  text.replace(text.find("table fatemp.m"), 0, "row\n  0 \"SL6\"\n  36 \"SLL\"\n  40 60.0\n");
  text += R"(row
  0 "0000000041"
  26 "Press"
  48 "SL6"
  458 1000.0
  490 12.0
  514 10.0
  530 120.0
  546 300.0
  602 25.5
)";
  fixture::RunCompany company(text, "fa_entry_disposal", {"DA0476"});
  company.script("0000000041\n<ENTER>\n01/12/15<F9>\n<ENTER>\n<F1>\n");
  fa_entry_request request = order_line_request(0);
  request.template_type[0] = 'D';
  char number[9] = {};
  EXPECT_EQ(fa_template_entry(number, &request), 0);
  const std::string capture = company.capture();
  for (const char* shown : {"1000.00", "120.00", "300.00", "25.50", "Life left       48", "Periods   12"})
    EXPECT_NE(capture.find(shown), std::string::npos) << shown << "\n" << capture;
}

// F2 on the category offers the categories of more than two characters
// and the chosen one is taken; F2 on the depreciation code offers the codes.
TEST(FaTemplateEntry, TheLookUpsFillTheCategoryAndTheCode) {
  const std::string text = std::string(company_text) + R"(table fanlcat.m
row
  0 "AB"
  6 "Short category"
row
  0 "BLDG"
  6 "Buildings"
row
  0 "PLNT"
  6 "Plant"
)";
  fixture::RunCompany company(text, "fa_entry_lookups", {"DA0476"});
  company.script("<ENTER>\n<ENTER>\nLathe\nLATHE1\n01/11/15\n<F2>\n<F9>\n<ENTER>\n<F2>\n<DOWN><F9>\n<F9>\n<F9>\n<F9>\n");
  fa_entry_request request = order_line_request(250);
  char number[9] = {};
  ASSERT_EQ(fa_template_entry(number, &request), 1) << company.capture();
  fatemp_rec row{};
  fatempa_xstruct ext{};
  ASSERT_TRUE(read_template(number, &row, &ext));
  EXPECT_EQ(std::string(row.nlcat, 4), "PLNT");
  EXPECT_STREQ(row.code, "D2 ");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Buildings"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("Short category"), std::string::npos) << capture;
  EXPECT_NE(capture.find("SLL"), std::string::npos) << capture;  // the code's method
}

// With "FABROWADJD" a new adjustment or disposal opens the asset look-ups
// at once; the asset chosen (by number, or through its link by system)
// gives the template its description and values.
TEST(FaTemplateEntry, AnAdjustmentOrDisposalStartsAtTheAssetLookUps) {
  std::string text = company_text;
  text.replace(text.find("table fatemp.m"), 0, "row\n  0 \"SL6\"\n  36 \"SLL\"\n  40 60.0\n");
  text += R"(row
  0 "0000000041"
  26 "Press"
  48 "SL6"
  458 1000.0
table famastc.m
row
  base_key "0000000041"
  system_number "SYS1"
system FABROWADJD "YES"
)";
  const struct {
    char type;
    const char* keys;
    const char* shown;
  } cases[] = {{'A', "<DOWN><F9>\n<F9>\n<F1>\n", "1000.00"}, {'D', "<DOWN><DOWN><F9>\n<F9>\n<F1>\n", "SYS1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    fixture::RunCompany company(text, std::string("fa_entry_lookups_first_") + c.type, {"DA0476"});
    company.script(c.keys);
    fa_entry_request request = order_line_request(0);
    request.template_type[0] = c.type;
    char number[9] = {};
    EXPECT_EQ(fa_template_entry(number, &request), 0);
    const std::string capture = company.capture();
    EXPECT_NE(capture.find("--- wait 1: MENU"), std::string::npos) << capture;
    EXPECT_NE(capture.find("Press"), std::string::npos) << capture;
    EXPECT_NE(capture.find(c.shown), std::string::npos) << capture;
  }
}

// An order line's template with the line's defaults and automatic dates:
// F9 checks the page, F9 stores it; F4 first on the asset number takes the
// next asset number for it.
TEST(FaTemplateEntry, OrderLineDefaultsStoredWithTwoKeys) {
  const std::string text = R"(
system FAFILESDD "fa/"
system FATEMPLATE "99999"
system FALASTNO "0000000041                    "
system FANUMBERS "YES"
system NL_INSTAL "NO"
system FAPERIOD "11/15"
system FAPERIODS "12"
system FAVALDEC "2"
system FANLCAT "BLDG"
system FATPSTATUS "A"
table fadep.m
row
  0 "ABC"
  36 "SLL"
  48 2
table fatemp.m
table fatempa.m
table famast.m
table opdettp.m
)";
  const struct {
    const char* keys;
    const char* asset_no;
    const char* falastno;
  } cases[] = {{"<F9>\n<F9>\n", "              ", "0000000041"}, {"<F4>\n<F9>\n<F9>\n", "0000000042    ", "0000000042"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fixture::RunCompany company(text, "fa_entry_defaults", {"DA0476"});
    company.script(c.keys);
    fa_entry_request request{};
    request.source[0] = '9';
    std::memcpy(request.invoice_no, "SO00000001", 10);
    std::memcpy(request.line_no, "   1", 4);
    request.value = 500;
    request.offer_cap = 1;
    request.template_type[0] = 'N';
    request.defaults_given = -1;
    std::snprintf(request.description, sizeof request.description, "%s", "PUMP");
    std::snprintf(request.code, sizeof request.code, "%s", "ABC");
    std::memcpy(request.nlcat, "PLNT", 4);  // the line's category, kept over FANLCAT
    request.wdv = 500;
    request.automatic_dates = -1;
    char number[9] = {};
    ASSERT_EQ(fa_template_entry(number, &request), 1) << company.capture();
    EXPECT_STREQ(number, "T00001  ");
    EXPECT_STREQ(SysKeyValue("FATEMPLATE", "10"), "00001");
    fatemp_rec row{};
    fatempa_xstruct ext{};
    ASSERT_TRUE(read_template(number, &row, &ext));
    EXPECT_EQ(std::string(row.order_no, 10), "SO00000001");
    EXPECT_EQ(std::string(row.lineno, 4), "   1");
    EXPECT_EQ(row.status[0], '9');
    EXPECT_EQ(row.template_status[0], '0');
    EXPECT_EQ(std::string(row.asset_no, 14), c.asset_no);
    EXPECT_DOUBLE_EQ(row.cap, 500);
    EXPECT_DOUBLE_EQ(row.wdv, 500);
    EXPECT_EQ(std::string(row.nlcat, 4), "PLNT");
    EXPECT_EQ(std::string(row.description, 4), "PUMP");
    EXPECT_STREQ(ext.module, "op");
    EXPECT_EQ(std::string(ext.line_key, 14), "SO00000001   1");
    EXPECT_EQ(ext.status[0], 'A');
    EXPECT_EQ(ext.template_type[0], 'N');
    EXPECT_EQ(std::string(SysKeyValue("FALASTNO", "40")).substr(0, 10), c.falastno);
    char link_key[121] = "SO00000001   1T00001  ";
    EXPECT_NE(FileFindKey(opdettp_file, 1, "D", 1, link_key), 0);  // stored with the line's link
    EXPECT_NE(fixture::system_log_text().find("Template T00001 created"), std::string::npos);
  }
}

// A template opened with source 'a' offers F5, the next template of its
// line; on the line's last template F5 stays on it. Source '9' does not
// offer F5.
TEST(FaTemplateEntry, F5GoesToTheNextTemplateOfTheLine) {
  std::string text = company_text;
  text.replace(text.find("table fatempa.m"), 0, R"(row
template_no "T00001  "
template_status "0"
description "First pump"
row
template_no "T00002  "
template_status "0"
description "Second pump"
)");
  text.replace(text.find("table fadep.m"), 0, R"(row
line_key "SO00000001   1"
template_no "T00001  "
row
line_key "SO00000001   1"
template_no "T00002  "
row
line_key "SO00000001   2"
template_no "T00003  "
)");
  const struct {
    char source;
    const char* keys;
    const char* number;
    bool offered;
  } cases[] = {{'a', "<F5>\n<F5>\n<F1>\n", "T00002  ", true}, {'9', "<F1>\n", "T00001  ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    fixture::RunCompany company(text, std::string("fa_entry_next_") + c.source, {"DA0476"});
    company.script(c.keys);
    fa_entry_request request = order_line_request(0);
    request.source[0] = c.source;
    std::memcpy(request.invoice_no, "SO00000001", 10);
    char number[9] = "T00001";
    EXPECT_EQ(fa_template_entry(number, &request), 0);
    EXPECT_STREQ(number, c.number);
    const std::string capture = company.capture();
    EXPECT_EQ(capture.find("F5 Next template") != std::string::npos, c.offered) << capture;
    EXPECT_EQ(capture.find("Second pump") != std::string::npos, c.offered) << capture;
  }
}

// A template another user holds, met by a scripted run: waited for within
// the bound, then told as held (not as missing) and left alone.
TEST(FaTemplateEntry, AHeldTemplateIsToldAsHeldAfterTheBoundOfAScriptedRun) {
  std::string text = company_text;
  text.replace(text.find("table fatempa.m"), 0, "row\ntemplate_no \"T00001  \"\ntemplate_status \"0\"\n");
  fixture::RunCompany company(text, "fa_entry_held", {"DA0476"});
  company.script("<ENTER>\n");
  ASSERT_FALSE(run_attended());
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int entered = -1;
  fixture::while_row_held_elsewhere(company.file("fa/fatemp.m"), "T00001    ", [&] {
    fa_entry_request request = order_line_request(0);
    char number[9] = "T00001";
    entered = fa_template_entry(number, &request);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(entered, 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Template T00001 is in use by another user"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("is not on file"), std::string::npos) << capture;
}

// A template table that cannot be read is told as such, not as a template
// that is not on file.
TEST(FaTemplateEntry, AnUnreadableTemplateIsNotToldAsMissing) {
  std::string text = company_text;
  text.replace(text.find("table fatempa.m"), 0, "row\ntemplate_no \"T00001  \"\ntemplate_status \"0\"\n");
  fixture::RunCompany company(text, "fa_entry_unreadable", {"DA0476"});
  ASSERT_TRUE(fixture::damage_table(company.file("fa/fatemp.m")));
  company.script("<ENTER>\n<ENTER>\n");
  fa_entry_request request = order_line_request(0);
  char number[9] = "T00001";
  EXPECT_EQ(fa_template_entry(number, &request), 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The template could not be read"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("is not on file"), std::string::npos) << capture;
}

// An adjustment takes the asset's description and short name only where the
// operator left them blank: a description typed on the page is kept. (The
// first check, before the asset's values are in, refuses the capital 0.)
TEST(FaTemplateEntry, AnAdjustmentKeepsTheDescriptionTyped) {
  std::string text = company_text;
  text.replace(text.find("table fatemp.m"), 0, "row\n  0 \"SL6\"\n  36 \"SLL\"\n  40 60.0\n");
  text += R"(row
  0 "0000000041"
  16 "PRESS1"
  26 "Press"
  48 "SL6"
  364 "BLDG"
  414 "01/05/14"
  458 1000.0
)";
  const struct {
    const char* name;
    const char* keys;
    const char* description;
  } cases[] = {{"typed", "0000000041\nRefit<F9>\n<ENTER>\n<F9>\n<F9>\n<F9>\n", "Refit"},
               {"blank", "0000000041\n<F9>\n<ENTER>\n<F9>\n<F9>\n<F9>\n", "Press"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(text, std::string("fa_entry_adjust_") + c.name, {"DA0476"});
    company.script(c.keys);
    fa_entry_request request = order_line_request(250);
    request.template_type[0] = 'A';
    char number[9] = {};
    ASSERT_EQ(fa_template_entry(number, &request), 1) << company.capture();
    fatemp_rec row{};
    fatempa_xstruct ext{};
    ASSERT_TRUE(read_template(number, &row, &ext));
    EXPECT_STREQ(row.description, c.description);
    EXPECT_EQ(std::string(row.alpha, 6), "PRESS1");
    EXPECT_STREQ(row.tdat, "01/05/14");
  }
}

// A disposal needs a usable current fixed-asset period: "pp/yy" with a
// period of the year and a year.
TEST(FaTemplateEntry, ADisposalNeedsAUsableCurrentPeriod) {
  const struct {
    const char* period;
    bool refused;
  } cases[] = {{"11/", true}, {"13/15", true}, {"11-15", true}, {"11/15", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    std::string text = company_text;
    text.replace(text.find("\"11/15\""), 7, std::string("\"") + c.period + "\"");
    text += "row\n  0 \"0000000041\"\n  26 \"Press\"\n  48 \"D2\"\n  458 1000.0\n";
    fixture::RunCompany company(text, std::string("fa_entry_disposal_period_") + std::to_string(&c - cases),
                                {"DA0476"});
    company.script("0000000041\n<ENTER>\n01/12/15\n100<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n");
    fa_entry_request request = order_line_request(0);
    request.template_type[0] = 'D';
    char number[9] = {};
    fa_template_entry(number, &request);
    const std::string capture = company.capture();
    EXPECT_EQ(capture.find("period is not valid") != std::string::npos, c.refused) << capture;
  }
}

// A disposal template takes the installed component that carries the
// asset: its contract, system, component, model and serial numbers.
TEST(FaTemplateEntry, ADisposalTakesTheAssetsInstalledComponent) {
  std::string text = company_text;
  text += R"(row
  0 "0000000041"
  26 "Press"
  48 "D2"
  458 1000.0
table famastc.m
row
  base_key "0000000041"
  model_ser_no "MOD41     SERIAL41-ABCDEFGHIJK"
  system_number "SYS41"
  component_number "COMP41"
  contract_number "CON41"
)";
  fixture::RunCompany company(text, "fa_entry_disposal_link", {"DA0476"});
  company.script("0000000041\n<ENTER>\n01/12/15\n100<F9>\n<F9>\n<F9>\n");
  fa_entry_request request = order_line_request(0);
  request.template_type[0] = 'D';
  char number[9] = {};
  ASSERT_EQ(fa_template_entry(number, &request), 1) << company.capture();
  fatemp_rec row{};
  fatempa_xstruct ext{};
  ASSERT_TRUE(read_template(number, &row, &ext));
  EXPECT_EQ(std::string(ext.contract, 5), "CON41");
  EXPECT_EQ(std::string(ext.system, 5), "SYS41");
  EXPECT_EQ(std::string(ext.component, 6), "COMP41");
  EXPECT_EQ(std::string(ext.model_no, 10), "MOD41     ");
  EXPECT_EQ(std::string(ext.serial_no, 20), "SERIAL41-ABCDEFGHIJK");
}

// The disposal check: proceeds of 0 pass only with "OPDSPLZERO" YES and
// negative proceeds never; another pending disposal of the asset is refused,
// a used one does not count.
TEST(FaTemplateEntry, TheDisposalCheckRefusesWhatCannotBePosted) {
  const std::string stored = "<F9>\n<F9>\n<F9>\n";
  const std::string refused = "<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n";
  const struct {
    const char* name;
    const char* zero_allowed;
    const char* other_status;  // of another disposal of the asset, or none
    const char* proceeds;
    const std::string& keys;
    int result;
    const char* message;
  } cases[] = {
      {"zero", "NO", nullptr, "0", refused, 0, "The proceeds must be above 0"},
      {"zero_allowed", "YES", nullptr, "0", stored, 1, nullptr},
      {"negative", "YES", nullptr, "-5", refused, 0, "The proceeds must be above 0"},
      {"other_pending", "NO", "0", "100", refused, 0, "Another template already disposes of this asset"},
      {"other_used", "NO", "1", "100", stored, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = company_text;
    if (c.other_status) {
      text.replace(text.find("table fatempa.m") + 16, 0,
                   "row\n  base_key \"T00003    \"\n  fat_template_type \"D\"\n");
      text.replace(text.find("table fatemp.m") + 15, 0,
                   std::string("row\n  template_no \"T00003  \"\n  asset_no \"0000000041    \"\n  template_status \"") +
                       c.other_status + "\"\n");
    }
    text += std::string("row\n  0 \"0000000041\"\n  26 \"Press\"\n  48 \"D2\"\n  458 1000.0\nsystem OPDSPLZERO \"") +
            c.zero_allowed + "\"\n";
    fixture::RunCompany company(text, std::string("fa_entry_disposal_check_") + c.name, {"DA0476"});
    company.script(std::string("0000000041\n<ENTER>\n01/12/15\n") + c.proceeds + c.keys);
    fa_entry_request request = order_line_request(0);
    request.template_type[0] = 'D';
    char number[9] = {};
    EXPECT_EQ(fa_template_entry(number, &request), c.result) << company.capture();
    if (c.message) {
      EXPECT_NE(company.capture().find(c.message), std::string::npos) << company.capture();
    }
  }
}

// An asset master that cannot be read (its file damaged) is not an asset
// that is not on file: the disposal page says so and stores nothing.
TEST(FaTemplateEntry, AnUnreadableAssetMasterRefusesTheDisposal) {
  std::string text = company_text;
  text += "row\n  0 \"0000000041\"\n  26 \"Press\"\n  48 \"D2\"\n  458 1000.0\n";
  fixture::RunCompany company(text, "fa_entry_disposal_unreadable", {"DA0476"});
  ASSERT_TRUE(fixture::damage_table(company.file("fa/famast.m")));
  company.script("0000000041\n<ENTER>\n01/12/15\n100<F9>\n<ENTER>\n<ENTER>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  fa_entry_request request = order_line_request(0);
  request.template_type[0] = 'D';
  char number[9] = {};
  EXPECT_EQ(fa_template_entry(number, &request), 0) << company.capture();
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Asset 0000000041 could not be read"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("needs an asset on file"), std::string::npos) << capture;
  fatemp_rec row{};
  fatempa_xstruct ext{};
  EXPECT_FALSE(read_template(number, &row, &ext));
}

// Templates that cannot be read by their asset numbers (the index of that
// key damaged, while the template numbers still read) are not taken for
// none holding the new asset number typed: the number is refused as
// unreadable, not passed as free, and no template is stored.
TEST(FaTemplateEntry, UnreadableTemplatesDoNotPassAnAssetNumberAsFree) {
  fixture::RunCompany company(company_text, "fa_entry_templates_unreadable", {"DA0476"});
  fixture::TableDatabase db(company.file("fa/fatemp.m"));
  ASSERT_TRUE(db.found());
  EXPECT_TRUE(db.run_on_rows("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = "
                              "(SELECT rootpage FROM sqlite_schema WHERE name = 'rows') WHERE name = 'rows_k3';"));
  company.script("0000000050<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  fa_entry_request request = order_line_request(250);
  char number[9] = {};
  EXPECT_EQ(fa_template_entry(number, &request), 0) << company.capture();
  EXPECT_NE(company.capture().find("The template could not be read"), std::string::npos) << company.capture();
}

// A request of another source than an order line takes the type remembered
// for such requests, not one it carries itself; an order line's request
// keeps its own.
TEST(FaTemplateEntry, OtherSourcesTakeTheRememberedType) {
  fixture::RunCompany company(std::string(company_text) + "table slcust.m\nrow\n  customer \"CUST1\"\n",
                              "fa_entry_remembered", {"DA0476"});
  char remembered[2] = "N";
  fa_template_type_remember(remembered);
  char asked[2] = "";
  fa_template_type_remember(asked);
  EXPECT_STREQ(asked, "N");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n01/11/15\n<F9>\n<F9>\n<F9>\n");
  fa_entry_request request = order_line_request(250);
  request.source[0] = '8';
  request.template_type[0] = 'A';
  std::snprintf(request.invoice_no, sizeof request.invoice_no, "INV1");
  std::snprintf(request.account, sizeof request.account, "CUST1");
  std::snprintf(request.tran_date, sizeof request.tran_date, "01/11/15");
  char number[9] = {};
  ASSERT_EQ(fa_template_entry(number, &request), 1) << company.capture();
  fatemp_rec row{};
  fatempa_xstruct ext{};
  ASSERT_TRUE(read_template(number, &row, &ext));
  EXPECT_EQ(ext.template_type[0], 'N');
  EXPECT_EQ(request.template_type[0], 'N');
}

// A new invoice template is described by its ledger and invoice and takes the
// account's short name; with purchase-order invoices integrated (DA0617,
// "FA_INSTAL" and "FAIPOINV" YES) the purchase order gives the asset number
// (its code C) and short name (code B), and the purchase order, account,
// invoice and date become analysis codes 1 to 4 - also over an order line's
// own analysis codes.
TEST(FaTemplateEntry, InvoiceTemplatesTakeTheirLedgerAndPurchaseOrderValues) {
  const std::string text = std::string(company_text) + R"(
system PLFILESDD "pl/"
system POFILESDD "po/"
system NL_INSTAL "NO"
table slcust.m
row
  customer "CUST1"
  alpha "CUSTALPH"
table plsupp.m
row
  supplier "SUPP1"
  alpha "SUPALPHA"
table pohead.m
row
  order_no "PO1"
  383 "POALPHA1"
  394 "0000000077"
)";
  const struct {
    const char* name;
    std::vector<std::string> features;
    bool po_integrated;
    char source;
    const char* account;
    const char* po_number;
    const char* keys;
    const char* description;
    const char* alpha;
    const char* asset_no;
    const char* anal[4];
  } cases[] = {
      {"sales_ledger", {"DA0476"}, false, '8', "CUST1", "", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n01/11/15\n<F9>\n<F9>\n<F9>\n",
       "S/L Inv: INV1      ", "CUSTALPH", "              ", {"", "", "", ""}},
      {"purchase_ledger", {"DA0476"}, false, '1', "SUPP1", "", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n01/11/15\n<F9>\n<F9>\n<F9>\n",
       "P/L Inv: INV1      ", "SUPALPHA", "              ", {"", "", "", ""}},
      {"purchase_order", {"DA0617"}, true, '3', "SUPP1", "PO1", "<F9>\n<F9>\n<F9>\n", "P/O Inv: INV1      ", "POALPHA1",
       "000000007     ", {"PO1", "SUPP1", "INV1", "01/11/15"}},
      {"order_line", {"DA0476", "DA0617"}, true, '9', "CUST1", "", "<F9>\n<F9>\n", "PUMP", "PUMPALPH",
       "              ", {"", "CUST1", "ORD1", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(
        text + (c.po_integrated ? "system FA_INSTAL \"YES\"\nsystem FAIPOINV \"YES\"\n" : ""),
        std::string("fa_entry_invoice_") + c.name, c.features);
    company.script(c.keys);
    fa_entry_request request = order_line_request(250);
    request.source[0] = c.source;
    std::snprintf(request.invoice_no, sizeof request.invoice_no, "%s", c.source == '9' ? "ORD1" : "INV1");
    std::snprintf(request.account, sizeof request.account, "%s", c.account);
    std::snprintf(request.po_number, sizeof request.po_number, "%s", c.po_number);
    if (c.source != '9') std::snprintf(request.tran_date, sizeof request.tran_date, "%s", "01/11/15");
    if (c.source == '9') {
      request.defaults_given = -1;
      request.automatic_dates = -1;
      std::snprintf(request.description, sizeof request.description, "%s", "PUMP");
      std::snprintf(request.alpha, sizeof request.alpha, "%s", "PUMPALPH");
      std::snprintf(request.code, sizeof request.code, "%s", "D2");
      std::memcpy(request.nlcat, "BLDG", 4);
      for (int i = 0; i < fa_analysis_codes; ++i) std::snprintf(request.anal[i], sizeof request.anal[i], "LINE%d", i);
    }
    char number[9] = {};
    ASSERT_EQ(fa_template_entry(number, &request), 1) << company.capture();
    fatemp_rec row{};
    fatempa_xstruct ext{};
    ASSERT_TRUE(read_template(number, &row, &ext));
    EXPECT_EQ(std::string(row.description, strnlen(row.description, 20)), c.description);
    EXPECT_EQ(std::string(row.alpha, strnlen(row.alpha, 9)), c.alpha);
    EXPECT_EQ(std::string(row.asset_no, 14), c.asset_no);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(trimmed_right(std::string(row.anal[i], strnlen(row.anal[i], 10))), c.anal[i]) << i;
    if (c.source == '9') {
      EXPECT_STREQ(row.anal[4], "LINE4");  // the fifth on is the line's
    }
  }
}
