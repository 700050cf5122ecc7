// Erasing the fixed-asset templates of order lines: a line's link rows with
// their templates and extension rows, one template, a whole order, and the
// check of more templates than the quantity; and the templates entered for
// a line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/fa_templates/fa_templates.h"
#include "src/orderlines/tests/fa_template_fixture.h"
#include "src/orderlines/fa_templates/fa_templates_enter.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// ORD1 line 1 holds templates T00001 and T00002 (T00002 has lost its
// template row), line 2 none, and ORD2 line 1 holds T00003; the lines'
// template flags and counts are set by set_line_templates.
const std::string templates = R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system PR_INSTAL "NO"
system WP_INSTAL "NO"
system OPPARTREL "NO"
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
row
order_no "ORD1"
lineno "   2"
16 "P"
row
order_no "ORD2"
lineno "   1"
16 "P"
table opdetfa.m
)" + fa_template_rows({{"ORD1         1", "T00001"}, {"ORD1         1", "T00002", false}, {"ORD2         1", "T00003"}},
                     "fat_module \"op\"\n");

bool has_row(int file, const std::string& key_text) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  return FileFindKey(file, 1, "D", 1, key) != 0;
}

bool has_template(const char* template_no) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s", template_no);
  return has_row(fatemp_file, key);
}

bool fa_templates_has_link(const char* line_key, const char* template_no) {
  char key[32];
  std::snprintf(key, sizeof key, "%-14.14s%-8.8s", line_key, template_no);
  return has_row(opdettp_file, key);
}

opdet_xstruct line_extension(const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key);
  opdet_rec row{};
  opdet_xstruct ext{};
  FXSelect(opdet_file, opdetfa_file);
  EXPECT_TRUE(FileReadx(opdet_file, 1, -1, "D", 1, key, 0, &row, &ext, 0, 0, sizeof ext)) << key;
  return ext;
}


// The company with the lines' template flags and counts.
struct TemplateCompany {
  explicit TemplateCompany(const std::string& tag) : company(templates, tag, {"DA0476"}) {
    set_line_templates("ORD1         1", "Y", 2);
    set_line_templates("ORD1         2", "N", 0);
    set_line_templates("ORD2         1", "Y", 1);
  }
  fixture::RunCompany company;
};

}  // namespace

TEST(LineFaTemplates, DroppingALineErasesItsLinksTemplatesAndExtensionsOnly) {
  TemplateCompany company("fa_drop");
  EXPECT_EQ(line_fa_templates_drop("ORD1         1"), -1);
  EXPECT_FALSE(fa_templates_has_link("ORD1         1", "T00001"));
  EXPECT_FALSE(fa_templates_has_link("ORD1         1", "T00002"));  // its template was already gone
  EXPECT_FALSE(has_template("T00001"));
  EXPECT_FALSE(has_row(fatempa_file, "T00001    "));
  EXPECT_TRUE(fa_templates_has_link("ORD2         1", "T00003"));
  EXPECT_TRUE(has_template("T00003"));
  EXPECT_TRUE(has_row(fatempa_file, "T00003    "));
  // A line without templates: nothing to do.
  EXPECT_EQ(line_fa_templates_drop("ORD1         2"), -1);

  opdet_xstruct ext = line_extension("ORD2         1");
  EXPECT_EQ(line_fa_templates_delete_all("ORD2         1", &ext), -1);
  EXPECT_FALSE(has_template("T00003"));
  EXPECT_STREQ(ext.templates_attached, "N");
  EXPECT_EQ(int{ext.no_templates}, 0);
}

// A link row that cannot be read is not taken for the end of the line's
// links: the drop and the order's reset fail, and the order's deletion with
// them, rather than leave templates behind unseen.
TEST(LineFaTemplates, ALinkRowThatCannotBeReadFailsTheDropAndTheReset) {
  TemplateCompany company("fa_drop_damaged");
  ASSERT_EQ(fixture::damage_rows(company.company.file("op/opdettp.m"),
                                 "WHERE CAST(k1 AS TEXT) LIKE 'ORD1         1T00001%'"),
            1);
  EXPECT_EQ(line_fa_templates_drop("ORD1         1"), 0);
  EXPECT_TRUE(has_template("T00001"));
  EXPECT_EQ(order_fa_links_reset("ORD1"), 0);
  EXPECT_EQ(line_fa_templates_drop("ORD2         1"), -1);  // other lines are not touched by it
}

TEST(LineFaTemplates, DeletingOneTemplateCountsDownToNone) {
  TemplateCompany company("fa_delete_one");
  line_ctx line{};
  line.line_ext = line_extension("ORD1         1");
  opdettp_rec link{};
  std::memcpy(link.line_key, "ORD1         1", sizeof link.line_key);
  std::memcpy(link.template_no, "T00002  ", sizeof link.template_no);
  EXPECT_EQ(fa_template_delete(link, &line), -1);
  EXPECT_FALSE(fa_templates_has_link("ORD1         1", "T00002"));
  EXPECT_STREQ(line.line_ext.templates_attached, "Y");
  EXPECT_EQ(int{line.line_ext.no_templates}, 1);
  std::memcpy(link.template_no, "T00001  ", sizeof link.template_no);
  EXPECT_EQ(fa_template_delete(link, &line), -1);
  EXPECT_FALSE(has_template("T00001"));
  EXPECT_STREQ(line.line_ext.templates_attached, "N");
  EXPECT_EQ(int{line.line_ext.no_templates}, 0);
}

TEST(LineFaTemplates, ResettingAnOrderClearsItsLinesAndLeavesOtherOrders) {
  TemplateCompany company("fa_reset");
  // The line's other columns of opdetfa.m stay as they were.
  {
    char key[121] = "ORD1         1";
    opdet_rec row{};
    opdet_xstruct ext{};
    FXSelect(opdet_file, opdetfa_file);
    ASSERT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key, 1, &row, &ext, 0, 0, sizeof ext));
    std::strcpy(ext.fa_integration, "Y");
    std::strcpy(ext.template_type, "C");
    std::strcpy(ext.cn_contract_number, "CN0001");
    std::strcpy(ext.order_type, "LEASE");
    FXSelect(opdet_file, opdetfa_file);
    ASSERT_TRUE(FileRewritex(opdet_file, 2, -1, &row, &ext, key, 0, sizeof ext));
    FileUnlock(opdet_file, 2);
  }
  EXPECT_EQ(order_fa_links_reset("ORD1"), -1);
  const opdet_xstruct first = line_extension("ORD1         1");
  EXPECT_STREQ(first.templates_attached, "N");
  EXPECT_EQ(int{first.no_templates}, 0);
  EXPECT_STREQ(first.fa_integration, "Y");
  EXPECT_STREQ(first.template_type, "C");
  EXPECT_STREQ(first.cn_contract_number, "CN0001");
  EXPECT_STREQ(first.order_type, "LEASE");
  EXPECT_FALSE(fa_templates_has_link("ORD1         1", "T00001"));
  EXPECT_FALSE(has_template("T00001"));
  const opdet_xstruct other = line_extension("ORD2         1");
  EXPECT_STREQ(other.templates_attached, "Y");
  EXPECT_EQ(int{other.no_templates}, 1);
  EXPECT_TRUE(fa_templates_has_link("ORD2         1", "T00003"));
}

// The order's reset is one change: a link row that cannot be read part way
// through a line leaves every line as it was, its flag, count, links and
// templates, never a line marked without templates that still has some.
TEST(LineFaTemplates, AResetThatFailsPartWayLeavesTheOrderAsItWas) {
  TemplateCompany company("fa_reset_part_way");
  ASSERT_EQ(fixture::damage_rows(company.company.file("op/opdettp.m"),
                                 "WHERE CAST(k1 AS TEXT) LIKE 'ORD1         1T00002%'"),
            1);
  EXPECT_EQ(order_fa_links_reset("ORD1"), 0);
  const opdet_xstruct first = line_extension("ORD1         1");
  EXPECT_STREQ(first.templates_attached, "Y");
  EXPECT_EQ(int{first.no_templates}, 2);
  EXPECT_TRUE(fa_templates_has_link("ORD1         1", "T00001"));
  EXPECT_TRUE(has_template("T00001"));
}

TEST(LineFaTemplates, MoreTemplatesThanTheQuantity) {
  const struct {
    const char* flag;
    int count;
    double quantity;
    int excess;
  } cases[] = {{"Y", 3, 2, -1}, {"Y", 2, 2, 0}, {"Y", 2, 2.5, 0}, {"N", 3, 2, 0}};
  for (const auto& c : cases) {
    line_ctx line{};
    std::snprintf(line.line_ext.templates_attached, sizeof line.line_ext.templates_attached, "%s", c.flag);
    line.line_ext.no_templates = c.count;
    EXPECT_EQ(fa_templates_excess(c.quantity, &line), c.excess) << c.flag << c.count << " " << c.quantity;
  }
}

// A template another user holds, met while the line is dropped inside the
// document's transaction, is waited for within the bound, asking nothing,
// and then fails the transaction: the line's link rows and templates stay.
TEST(LineFaTemplates, AHeldTemplateFailsTheDropAfterTheBoundedWait) {
  TemplateCompany company("fa_drop_held");
  ASSERT_FALSE(run_attended());
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int dropped = -1;
  int status = 0;
  fixture::while_row_held_elsewhere(company.company.file("fa/fatemp.m"), "T00003    ", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    dropped = line_fa_templates_drop("ORD2         1");
    status = *Geterrcode();
    EXPECT_LT(dbi_commitx(), 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(status, dbstatus::locked);
  EXPECT_TRUE(fa_templates_has_link("ORD2         1", "T00003"));
  EXPECT_TRUE(has_template("T00003"));
}

// Template entry on a line whose links cannot be read is refused and told:
// taken for a line without templates, it would enter new ones beside them.
TEST(LineFaTemplates, LinksThatCannotBeReadAreNoLineWithoutTemplates) {
  TemplateCompany company("fa_enter_damaged");
  ASSERT_EQ(fixture::damage_rows(company.company.file("op/opdettp.m"),
                                 "WHERE CAST(k1 AS TEXT) LIKE 'ORD1         1%'"),
            2);
  company.company.script("<ENTER>\n<F1>\n<F1>\n<F1>\n");
  OrderContexts c(order_mode::sales_order, 2);
  std::string key = opdet_key("ORD1", 1);
  ASSERT_TRUE(FileRead(opdet_file, 1, "D", 1, key.data(), 0, &c.line.line, 0));
  c.line.reading = -1;
  EXPECT_EQ(line_fa_templates_enter(&c.order, &c.line, 'N', 3), 0);
  const std::string capture = company.company.capture();
  EXPECT_NE(capture.find("Unexpected status"), std::string::npos) << capture;
}

// A line typed into an inserted line (ORD1's empty line 3, left by the
// insert) is stored under that line's number: its templates are entered
// for it, not found among another line's - before the price check has
// keyed it, and after, when the price check gave it line 1's key (the line
// counter's next, which the insert left at 0).
TEST(LineFaTemplates, ALineTypedIntoAnInsertEntersTemplatesOfItsOwn) {
  for (const bool price_checked : {false, true}) {
    SCOPED_TRACE(price_checked ? "keyed by the price check" : "not keyed yet");
    std::string text = templates;
    const std::string last = "lineno \"   2\"\n16 \"P\"\n";
    text.insert(text.find(last) + last.size(), "row\norder_no \"ORD1\"\nlineno \"   3\"\n");
    fixture::RunCompany company(text, price_checked ? "fa_enter_insert_keyed" : "fa_enter_insert",
                                {"DA0476", "DA0619"});
    set_line_templates("ORD1         1", "Y", 2);
    // The template screen is left at once (the new template's number has no
    // numbering here).
    company.script("<F1>\n<ENTER>\n<F1>\n<ENTER>\n");
    OrderContexts c(order_mode::sales_order, 2);
    c.line.line = opdet_new();
    c.line.reading = 0;
    c.line.insert_pending = -1;
    c.line.last_line = 0;  // as an insert leaves it
    if (price_checked) opdet_set_key(c.line.line, "ORD1", 1);
    EXPECT_EQ(line_fa_templates_enter(&c.order, &c.line, 'N', 1), 0);
    // Line 1's first template is not offered to be amended for the new line.
    const std::string capture = company.capture();
    EXPECT_EQ(capture.find("T00001"), std::string::npos) << capture;
    EXPECT_NE(capture.find("Template"), std::string::npos) << capture;
  }
}
