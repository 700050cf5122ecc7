// Templates of invoice lines: the mask of additions codes, the category's
// code or its parent's, the department filled in, deleting and holding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/open_forms.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/fixed_assets/fa_invoice_lines.h"
#include "src/assets/fixed_assets/fa_invoice_templates.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// The categories cover the cases of the code look-up: "ABCD" has no mask of its own and falls back
// on "AB", its first two characters, while "ABXY" has one. "CD" exists without a mask, so a
// category below it finds nothing either way. The fatempa.m table comes straight after the
// fatemp.m rows, and the line-check test relies on that to insert one more template.
constexpr const char* invoice_company = R"(
system FAFILESDD "fa/"
system FADEPTNO "2"
table fanlcat.m
row
code "AB"
additions_mask "4100"
row
code "ABCD"
row
code "ABXY"
additions_mask "52xx"
row
code "CD"
table fatemp.m
row
template_no "T00001  "
template_status "0"
description "Lathe"
anal2 "D7"
cap 100
row
template_no "T00002  "
template_status "0"
table fatempa.m
)";

// Opens the template table, reads one row by its number into the caller's row and closes the table
// whether or not the row was found. False stands for a table that did not open as well as for a
// number not on file.
bool template_on_file(const char* number, fatemp_rec* row) {
  int handle = -1;
  if (open_fa_template(&handle, 0, "fa/", 1) != 1) return false;
  char key[121];
  // The key is ten characters wide: at most eight of the number are taken and the rest is blanks,
  // so "T00001" becomes "T00001" and four blanks.
  std::snprintf(key, sizeof key, "%-10.8s", number);
  const bool found = ARead(handle, 1, key, 1, 0, row, sizeof *row) >= 0;
  fa_close_template(&handle);
  return found;
}

}  // namespace

// 0 is a fit and -1 a misfit. An "x" accepts the character in its place, so "4100" fits "41xx" but
// fails "42xx" on its second character. A mask is no prefix: "41" refuses "4100". A blank code is
// accepted.
TEST(FaInvoiceTemplates, MaskMatch) {
  const struct {
    const char* text;
    const char* mask;
    int result;
  } cases[] = {{"4100", "41xx", 0}, {"4100", "42xx", -1}, {"4100", "41", -1}, {"4100", "4100", 0}, {"", "41", 0}};
  for (const auto& c : cases) EXPECT_EQ(fa_mask_match(c.text, c.mask), c.result) << c.text << " " << c.mask;
}

TEST(FaInvoiceTemplates, AdditionsCodeOfTheCategoryOrItsParent) {
  fixture::RunCompany company(invoice_company, "fa_additions", {}, "<ENTER>\n<ENTER>\n");
  const struct {
    const char* category;
    int result;
    const char* code;
  } cases[] = {
      {"ABCD", 1, "4100"},  // blank: the parent's
      {"ABXY", 1, "52xx"},  // its own
      {"ABZZ", 0, ""},      // not on file: no parent look-up
      {"CDEF", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    char code[18] = "";
    EXPECT_EQ(fa_nlcat_additions_code("fa/", c.category, code, 0), c.result);
    // The code is compared over the expected length, so blanks that pad it do not matter.
    EXPECT_EQ(fit_text(code, 17).substr(0, std::strlen(c.code)), c.code);
  }
  char code[18] = "";
  // With 1 as the last argument, where the loop passes 0, the miss is shown to the operator as
  // well as returned as 0.
  EXPECT_EQ(fa_nlcat_additions_code("fa/", "ABZZ", code, 1), 0);
  EXPECT_NE(company.capture().find("Category ABZZ has no additions code"), std::string::npos) << company.capture();
}

TEST(FaInvoiceTemplates, MaskTakesTheDepartmentOfTheTemplate) {
  fixture::RunCompany company(invoice_company, "fa_department");
  char mask[18] = "41xx";
  fa_mask_fill_department("T00001", mask);
  EXPECT_STREQ(mask, "41D7");
  // The first call filled the mask in place, so it has to be set again before the next one.
  std::strcpy(mask, "41xx");
  fa_mask_fill_department("T00009", mask);  // no such template
  EXPECT_STREQ(mask, "41xx");
}

TEST(FaInvoiceTemplates, DeleteByNumberAndBlankNumber) {
  fixture::RunCompany company(invoice_company, "fa_delete", {"DA0476"}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(fa_template_delete_by_number("", "fa/", 0), 0);
  EXPECT_NE(company.capture().find("No template to delete"), std::string::npos);
  ASSERT_EQ(fa_template_delete_by_number("T00001", "fa/", 0), 1) << company.capture();
  fatemp_rec row{};
  EXPECT_FALSE(template_on_file("T00001", &row));
  EXPECT_TRUE(template_on_file("T00002", &row));
  EXPECT_EQ(fa_template_delete_by_number("T00001", "fa/", 0), 0);  // gone: not read
  EXPECT_NE(company.capture().find("The template could not be read"), std::string::npos);
}

// A template another user holds is not deleted: told so at a terminal,
// the operator tries again with ENTER and gives up with F1; it stays.
TEST(FaInvoiceTemplates, DeleteOfAHeldTemplateIsGivenUpWithF1) {
  fixture::RunCompany company(invoice_company, "fa_delete_held", {}, "<ENTER>\n<F1>\n");
  set_run_attended(true);
  // Starts at -1 so that the 0 expected below can come only from the delete call.
  int deleted = -1;
  fixture::while_row_held_elsewhere(company.file("fa/fatemp.m"), "T00001    ",
                                    [&] { deleted = fa_template_delete_by_number("T00001", "fa/", 0); });
  set_run_attended(false);
  EXPECT_EQ(deleted, 0);
  const std::string capture = company.capture();
  const std::size_t first = capture.find("Template T00001 is in use by another user");
  // Two messages are looked for, the second from just past the start of the first: the first
  // attempt gives one, and the retry after ENTER gives the other.
  ASSERT_NE(first, std::string::npos) << capture;
  EXPECT_NE(capture.find("Template T00001 is in use by another user", first + 1), std::string::npos) << capture;
  fatemp_rec row{};
  EXPECT_TRUE(template_on_file("T00001", &row));
}

TEST(FaInvoiceTemplates, HeldCopyIsKeptOnceAndPutBack) {
  fixture::RunCompany company(invoice_company, "fa_hold");
  const int hold = wk_create(sizeof(fa_template_hold_rec), 34, 0);
  ASSERT_GE(hold, 0);
  ASSERT_EQ(fa_template_hold("fa/", "T00001", hold), 1);
  // the template changes; holding again keeps the first copy
  int handle = -1;
  ASSERT_EQ(open_fa_template(&handle, 1, "fa/", 1), 1);
  fatemp_rec row{};
  ASSERT_EQ(fa_template_read(handle, "T00001", &row, 1), 1);
  row.cap = 250;
  ASSERT_GE(ARewrite(handle, &row, sizeof row, 1), 0);
  fa_close_template(&handle);
  // Returns 1 although T00001 is already held. Had this call replaced the held copy, the next step
  // would bring back 250 instead of 100.
  ASSERT_EQ(fa_template_hold("fa/", "T00001", hold), 1);
  ASSERT_EQ(fa_template_unhold("fa/", "T00001", hold), 1);
  ASSERT_TRUE(template_on_file("T00001", &row));
  EXPECT_DOUBLE_EQ(row.cap, 100);
  // a deleted template is written back as a new row
  ASSERT_EQ(fa_template_delete_by_number("T00001", "fa/", 0), 1);
  // Putting a copy back does not use it up: the one restored above serves again here, after the
  // delete.
  ASSERT_EQ(fa_template_unhold("fa/", "T00001", hold), 1);
  ASSERT_TRUE(template_on_file("T00001", &row));
  EXPECT_STREQ(row.description, "Lathe");
  EXPECT_EQ(fa_template_unhold("fa/", "T00002", hold), 0);  // nothing held
  wk_remove(hold);
}

// A line's code against its template's category (its own mask, else its
// parent's) and its amount against the template's capital value.
TEST(FaInvoiceLines, LineCodeAndAmountAgainstTheTemplate) {
  std::string categories = invoice_company;
  // Replacing zero characters inserts the text, so T00003 becomes the last row of fatemp.m. Its
  // category "ABXY" has the mask "52xx" and its parent "AB" has "4100".
  categories.replace(categories.find("table fatempa.m"), 0, R"(row
template_no "T00003  "
template_status "0"
nlcat "ABXY"
cap 100
)");
  // 5210 fits "52xx", 4100 fits through the parent and 6000 fits neither: FAIGLENT "NO" refuses
  // it, "YES" lets F9 accept it. For an amount of 150 against a capital value of 100, F9 moves the
  // template to 150 and F1 sets the line back to 100. An amount of 0 may stay on the line, but the
  // template keeps 100.
  const struct {
    const char* name;
    const char* glent;
    const char* code;
    double amount;
    const char* keys;
    int result;
    double amount_after;
    double cap_after;
    const char* shown;
  } cases[] = {
      {"fits_same_amount", "NO", "5210", 100, "", 1, 100, 100, ""},
      {"parent_fits", "NO", "4100", 100, "", 1, 100, 100, ""},
      {"misfit_refused", "NO", "6000", 100, "<ENTER>\n", 0, 100, 100, "does not fit the additions code"},
      {"misfit_accepted", "YES", "6000", 100, "<F9>\n", 1, 100, 100, "F9 Accept the code"},
      {"amount_taken", "NO", "5210", 150, "<F9>\n", 1, 150, 150, "differs from the capital value"},
      {"amount_rejected", "NO", "5210", 150, "<F1>\n", 1, 100, 100, "differs from the capital value"},
      {"amount_zero", "NO", "5210", 0, "<F9>\n<ENTER>\n", 1, 0, 100, "capital value must be above 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a company of its own, because a case can change the template's capital value.
    fixture::RunCompany company(categories + "system FAIGLENT \"" + c.glent + "\"\n", std::string("fa_line_") + c.name,
                                {}, c.keys);
    fa_context context{};
    // The settings are loaded after the company is set up, since FAIGLENT comes from its system
    // lines.
    load_fa_settings(&context);
    double amount = c.amount;
    EXPECT_EQ(fa_pl_line_template_check(context, "T00003", c.code, &amount), c.result);
    EXPECT_DOUBLE_EQ(amount, c.amount_after);
    fatemp_rec row{};
    ASSERT_TRUE(template_on_file("T00003", &row));
    EXPECT_DOUBLE_EQ(double{row.cap}, c.cap_after);
    if (*c.shown) {
      EXPECT_NE(company.capture().find(c.shown), std::string::npos) << company.capture();
    }
  }
}

// The template numbers of an invoice's lines go into the elements of the
// form's "fa_tempno" array, and the line a field lies on is found among
// the line fields bound for input (a field on no line gives 10).
TEST(FaInvoiceLines, TemplateNumbersShownAndTheLineOfAField) {
  const fixture::RunCompany company(invoice_company, "fa_invoice_lines_form");
  const std::string resources = company.file("resources");
  std::filesystem::create_directories(resources + "/forms/t");
  std::ofstream(resources + "/forms/t/t.frm") << "form lines\n  array fa_tempno 1 2 10 10\nend\n";
  const char* before = std::getenv("CYCLOR_RESOURCES");
  // A copy is kept because the text getenv points to may change once setenv is called.
  const std::string kept = before ? before : "";
  setenv("CYCLOR_RESOURCES", resources.c_str(), 1);
  setapp("t", "t", 0);
  ASSERT_GE(openform("lines"), 0);
  slinv_xstruct sales{};
  // Ten characters are copied with no terminator, blanks included. Index 0 of the array is shown
  // in element 1 and index 9 in element 10.
  std::memcpy(sales.fa_template[0], "T00001    ", 10);
  std::memcpy(sales.fa_template[9], "T00010    ", 10);
  fa_sl_tempno_show("lines", sales);
  const OpenForm* form = find_open_form("lines");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(shown_value(*form, "fa_tempno", 1), "T00001");
  EXPECT_EQ(shown_value(*form, "fa_tempno", 2), "");
  EXPECT_EQ(shown_value(*form, "fa_tempno", 10), "T00010");
  plinv_xstruct purchases{};
  std::memcpy(purchases.fa_template[1], "T00002    ", 10);
  fa_pl_tempno_show("lines", purchases);
  // The second call clears the elements whose line has no template, so nothing of the sales
  // invoice is left.
  EXPECT_EQ(shown_value(*form, "fa_tempno", 1), "");
  EXPECT_EQ(shown_value(*form, "fa_tempno", 2), "T00002");
  closform("lines");
  // A variable that was not set before is removed again, not left as an empty string.
  if (before)
    setenv("CYCLOR_RESOURCES", kept.c_str(), 1);
  else
    unsetenv("CYCLOR_RESOURCES");

  char buffers[4][2] = {};
  AccessScreen(bindkind::input, nullptr, nullptr, 1, "nl_code", 1, buffers[0], "S1", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, 2, "goods_vat", 4, buffers[1], "S1", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, 3, "project_code", 10, buffers[2], "S1", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, 4, "reference", 1, buffers[3], "S1", 0, 0);
  const struct {
    int field;
    int purchase_line, sales_line;
  } cases[] = {{1, 0, 0}, {2, 10, 3}, {3, 9, 9}, {4, 10, 10}, {0, 10, 10}};
  for (const auto& c : cases) {
    *Getfieldnum() = c.field;
    int line = -1;
    fa_pl_line_of_field(&line);
    EXPECT_EQ(line, c.purchase_line) << c.field;
    fa_sl_line_of_field(&line);
    EXPECT_EQ(line, c.sales_line) << c.field;
  }
}
