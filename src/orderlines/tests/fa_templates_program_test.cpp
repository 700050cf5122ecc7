// The templates of a fixed-asset product's order line, entered end to end
// through order entry: the type menu, the template page and the link row.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/assets/fixed_assets/fa_template_row.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/orderentry/tests/order_entry_company.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/orderlines/tests/fixed_asset_fixture.h"
#include "tools/test_rows.h"

using namespace order_entry_company;

namespace {

const std::string fixed_asset_rows = std::string(R"(
system OPSUPPVAT "NO"
system PL_INSTAL "NO"
system CEMINUNIT "0"
table cevatmat.m
row
  0 "          "
  10 "          "
  52 "V20"
table cenatype.m
row
  type "064"
  validation "v"
  code_format "U10"
table cenacode.m
row
  narr_key "064RETAIL"
  description "Retail"
)") + fixed_asset_fixture::settings_and_tables;

// The company: C1 buys from price list L, P1 is a fixed-asset product whose
// cost, 400.00, is the value of its templates.
std::string fixed_asset_company(const std::string& more = "") {
  std::string text = company_text(std::string(no_orders) + fixed_asset_rows + more);
  const std::string price = "  selling_price 10.0\n";
  text.replace(text.find(price), price.size(), price + "  average_cost 400.0\n  current_cost 400.0\n");
  const std::string plain_list = "table oplist.m\ntable oppick.m\n";
  text.replace(text.find(plain_list), plain_list.size(),
               "table oppick.m\ntable oplist.m\nrow\n  list_code \"L\"\nrow\n  list_code \"L\"\n  product \"P1\"\n"
               "  price 10.0\n");
  const std::string c1 = "alpha \"FIRST\"\n";
  text.replace(text.find(c1), c1.size(), c1 + "  381 \"L\"\n");
  return text;
}

// A new order of C1 whose line of P1 has the quantity and order type RETAIL
// (the ninth field the details take); additions on the type menu; the
// template page: no asset number, a description, a short name and the date,
// F9; F9 confirms the first period and F9 stores.
std::string line_keys(const char* quantity) {
  return header_keys + "01\nP1<F9>\n" + quantity + "<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN>RETAIL<F9>\n" +
         "<F9>\n" + "<ENTER>\n<ENTER>\nLathe\nLATHE1\n15/01/26<F9>\n<F9>\n<F9>\n";
}

opdet_xstruct stored_line_extension() {
  char line_key[121] = "000043       1";
  opdet_rec line{};
  opdet_xstruct line_ext{};
  FXSelect(opdet_file, -1);
  EXPECT_TRUE(FileReadx(opdet_file, 1, -1, "D", 1, line_key, 0, &line, &line_ext, 0, sizeof line, sizeof line_ext));
  return line_ext;
}

}  // namespace

TEST(FaTemplatesProgram, NewLineOfAFixedAssetProductGetsItsTemplate) {
  const fixture::RunCompany company(fixed_asset_company(), "oe-fa-template", {"DA0476"});
  fixed_asset_fixture::mark_fixed_asset_product("P1");
  FileCloseAll();
  // The price steps, then the order is released.
  const std::string keys = line_keys("1") + "<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Template type"), std::string::npos) << run.capture;
  const std::vector<opdet_rec> lines = stored_lines("000043");
  ASSERT_EQ(lines.size(), 1u) << run.capture;

  char link_key[121] = "000043       1T00001  ";
  opdettp_rec link{};
  EXPECT_TRUE(FileRead(opdettp_file, 1, "D", 1, link_key, 0, &link, 0)) << run.capture;
  char template_key[121] = "T00001    ";
  fatemp_rec row{};
  fatempa_xstruct ext{};
  FXSelect(fatemp_file, fatempa_file);
  ASSERT_TRUE(FileReadx(fatemp_file, 1, -1, "D", 1, template_key, 0, &row, &ext, 0, 0, sizeof ext));
  EXPECT_EQ(std::string(row.order_no, 10), "000043    ");
  EXPECT_STREQ(row.description, "Lathe");
  EXPECT_DOUBLE_EQ(row.cap, 400.0);
  EXPECT_EQ(std::string(ext.line_key, 14), "000043       1");
  EXPECT_EQ(ext.template_type[0], 'N');

  const opdet_xstruct line_ext = stored_line_extension();
  EXPECT_EQ(line_ext.templates_attached[0], 'Y');
  EXPECT_EQ(int{line_ext.no_templates}, 1);
  EXPECT_EQ(line_ext.template_type[0], 'N');
  EXPECT_EQ(line_ext.fa_integration[0], 'Y');
}

TEST(FaTemplatesProgram, TheFirstTemplateIsCopiedForTheRestOfTheQuantity) {
  const fixture::RunCompany company(fixed_asset_company("system OPFATMPENT \"G\"\nsystem FALASTNO \"0000000000\"\n"),
                                    "oe-fa-copies", {"DA0476"});
  fixed_asset_fixture::mark_fixed_asset_product("P1");
  FileCloseAll();
  // Three of P1: the first template, then two copies of it.
  const std::string keys = line_keys("3") + "2<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  for (const char* number : {"T00001  ", "T00002  ", "T00003  "}) {
    char link_key[121];
    std::snprintf(link_key, sizeof link_key, "000043       1%s", number);
    opdettp_rec link{};
    EXPECT_TRUE(FileRead(opdettp_file, 1, "D", 1, link_key, 0, &link, 0)) << number << run.capture;
  }
  char template_key[121] = "T00003    ";
  fatemp_rec row{};
  fatempa_xstruct ext{};
  FXSelect(fatemp_file, fatempa_file);
  ASSERT_TRUE(FileReadx(fatemp_file, 1, -1, "D", 1, template_key, 0, &row, &ext, 0, 0, sizeof ext));
  EXPECT_STREQ(row.description, "Lathe");
  EXPECT_STREQ(row.asset_no, "0000000002    ");
  const opdet_xstruct line_ext = stored_line_extension();
  EXPECT_EQ(int{line_ext.no_templates}, 3);
}

// Lines 1 and 2 of P1 with a template each, then a line typed into a line
// inserted before line 2 (stored as line 3) gets its template; the price
// check keys it by the line counter, which the insert left at 0. Back from
// the price entry to the details and abandoned there, the line takes its
// own template with it, not line 1's.
TEST(FaTemplatesProgram, ALineTypedIntoAnInsertAndAbandonedDropsItsOwnTemplates) {
  const fixture::RunCompany company(fixed_asset_company("table opdeth.m\n"), "oe-fa-insert", {"DA0476", "DA0619"});
  fixed_asset_fixture::mark_fixed_asset_product("P1");
  FileCloseAll();
  const std::string line = "01\nP1<F9>\n1<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN>RETAIL<F9>\n<F9>\n"
                           "<ENTER>\n<ENTER>\nLathe\nLATHE1\n15/01/26<F9>\n<F9>\n<F9>\n";
  // F1 in the price entry, F1 on the details; F1 leaves the empty line.
  const std::string keys = header_keys + line + "<F9>\n<F9>\n" + line + "<F9>\n<F9>\n" + "<F14>\n<F8>\n" + line +
                           "<F1>\n<F1>\n<F1>\n" + "<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  std::vector<std::string> links;
  for (const opdettp_rec& link : fixture::rows_of<opdettp_rec>(company.file("op/opdettp.m")))
    links.emplace_back(link.line_key, fa_line_key_length + fa_template_no_length);
  EXPECT_EQ(links, (std::vector<std::string>{"000043       1T00001  ", "000043       2T00002  "})) << run.capture;
}
