// The fixed-asset templates of a despatched line: serial numbers given to
// the templates in order, values from cost or price, and surplus templates
// deleted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/despatch/confirmation/lines/despatch_fa_templates.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/orderlines/tests/fa_template_fixture.h"
#include "src/stock/rows/stock_table.h"

namespace {

using despatch_fixture::DespatchCompany;

// Ten characters of order number, then the line number right-aligned in four; the rows below and
// the link keys match only with this exact spacing.
constexpr const char* despatch_fa_templates_line_key = "0000000100   1";

// One line with three templates of the type given by rule, each with serial OLD, but only two
// serial rows, so the serials run out before the templates do. A caller can override a setting by
// putting its own line in front, since the company text keeps the first line of a system key.
std::string fa_templates_company_text(const char* rule) {
  return std::string(R"(
system OPDSPLUPD "NO"
system OPFATAUTOD "YES"
system FAVALDEC "2"
table opdet.m
row
  0 "0000000100   1"
  16 "P"
table opdetfa.m
table opmem.m
row
  0 "Q1"
  48 "0000000100   1"
  108 "SN1"
row
  0 "Q2"
  48 "0000000100   1"
  108 "SN2"
)") + fa_template_rows({{despatch_fa_templates_line_key, "T00001"}, {despatch_fa_templates_line_key, "T00002"}, {despatch_fa_templates_line_key, "T00003"}},
                        std::string("fat_serial_no \"OLD\"\nfat_template_type \"") + rule + "\"\n");
}


// Gives false when the template is gone, which the deletion tests rely on. The key is padded to
// ten characters, and FXSelect pairs the extension file with fatemp_file before the read that
// fills both row and ext.
bool read_template(const char* number, fatemp_rec* row, fatempa_xstruct* ext) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  FXSelect(fatemp_file, fatempa_file);
  return FileReadx(fatemp_file, 2, -1, "D", 1, key, 0, row, ext, 0, 0, sizeof *ext) != 0;
}

// Cost and net price differ, so the value a template ends up with shows which of them it was taken
// from.
opdet_rec despatched_line() {
  opdet_rec line{};
  // The copy runs through the order number and on into the line number, with no terminator added.
  std::memcpy(line.order_no, despatch_fa_templates_line_key, opdet_key_length);
  line.cost = 10.0;
  line.net_price = 20.0;
  return line;
}

// SN1 goes to T00001 and SN2 to T00002; with no serial left, T00003 must keep OLD rather than be
// blanked.
TEST(DespatchFaTemplates, SerialsGoToTheTemplatesInOrder) {
  DespatchCompany company(fa_templates_company_text("N"), "desp_fa_serials", {"DA0476"});
  set_line_templates(despatch_fa_templates_line_key, "Y", 3);
  stock_rec stock{};
  std::memcpy(stock.warehouse, "01", 2);
  std::snprintf(stock.product, sizeof stock.product, "%-20.20s", "P1");
  stock.serial_flag[0] = 'S';
  update_line_templates(nullptr, despatched_line(), stock);
  const char* expected[] = {"SN1", "SN2", "OLD"};
  const char* numbers[] = {"T00001", "T00002", "T00003"};
  for (int i = 0; i < 3; ++i) {
    fatemp_rec row{};
    fatempa_xstruct ext{};
    ASSERT_TRUE(read_template(numbers[i], &row, &ext));
    // Each expected serial is three characters long, so whatever pads the field after them is left
    // out of the comparison.
    EXPECT_EQ(std::string(ext.serial_no).substr(0, 3), expected[i]) << numbers[i];
  }
}

// A type N template takes the cost into its own row, 10 / 1.25 = 8; a type D one takes the net
// price into the extension's proceeds, 20 / 1.25 = 16, and only when OPDSPLUPD is YES. Both places
// are checked in every case, so a value written to the wrong one also fails.
TEST(DespatchFaTemplates, ValuesFromCostOrPrice) {
  const struct {
    const char* rule;
    const char* price_update;
    double template_value;  // offset 468
    double extension_value;
  } cases[] = {
      {"N", "NO", 8.0, 0},   // cost 10 at rate 1.25 "/"
      {"D", "NO", 0, 0},     // price rule without the price update: untouched
      {"D", "YES", 0, 16.0},
  };
  for (const auto& c : cases) {
    // The price-update line goes first so that it wins over the OPDSPLUPD "NO" inside the company
    // text; added at the end it would be dropped.
    DespatchCompany company(std::string("system OPDSPLUPD \"") + c.price_update + "\"\n" + fa_templates_company_text(c.rule),
                            "desp_fa_values", {"DA0476"});
    ophead_rec header{};
    std::strcpy(header.date_despatched, "05/06/25");
    update_template_values(despatched_line(), "USD", 1.25, '/', header);
    fatemp_rec row{};
    fatempa_xstruct ext{};
    ASSERT_TRUE(read_template("T00001", &row, &ext));
    double value = 0;
    // The value is copied out of the record's bytes because it is reached by offset, where a
    // double need not be aligned.
    std::memcpy(&value, reinterpret_cast<const char*>(&row) + 468, sizeof value);
    EXPECT_DOUBLE_EQ(value, c.template_value) << c.rule << c.price_update;
    EXPECT_DOUBLE_EQ(ext.proceeds, c.extension_value) << c.rule << c.price_update;
    // The despatch date is expected only where a value was written: a template left untouched must
    // not be dated either.
    const bool dated = c.template_value != 0 || c.extension_value != 0;
    // The date sits beside the value it belongs to, in the row for type N and in the extension for
    // type D. Eight characters can fill the field without a terminator, hence the bounded length.
    const std::string date = c.rule[0] == 'N' ? std::string(reinterpret_cast<const char*>(&row) + 446, 8)
                                              : std::string(ext.disposal_date, strnlen(ext.disposal_date, 8));
    EXPECT_EQ(date == "05/06/25", dated) << c.rule << c.price_update;
  }
}

// Period 11 plus 2 is 13, which passes the 12 periods of the year, so the start becomes period 1
// of the next year: 11/15 gives 01/16. With OPFATAUTOD at NO the start stays empty.
TEST(DespatchFaTemplates, AutomaticDepreciationStartsInTheCategorysPeriod) {
  // The template's category D2 starts two periods after period 11 of 12.
  const std::string company_rows = R"(
system FAFILESDD "fa/"
system FAVALDEC "2"
system OPDSPLUPD "NO"
system FAPERIOD "11/15"
system FAPERIODS "12"
table fadep.m
row
  0 "D2"
  48 2
table fatemp.m
row
  template_no "T00004"
  118 "D2"
table fatempa.m
row
  base_key "T00004"
  fat_template_type "N"
table opdettp.m
row
  line_key "0000000200   1"
  template_no "T00004"
)";
  for (const char* automatic : {"YES", "NO"}) {
    DespatchCompany company(company_rows + "system OPFATAUTOD \"" + automatic + "\"\n",
                            "desp_fa_start_period", {"DA0476"});
    opdet_rec line = despatched_line();
    std::memcpy(line.order_no, "0000000200   1", opdet_key_length);
    update_template_values(line, "", 0, '*', ophead_rec{});
    fatemp_rec row{};
    fatempa_xstruct ext{};
    ASSERT_TRUE(read_template("T00004", &row, &ext));
    const char* start = reinterpret_cast<const char*>(&row) + 456;
    EXPECT_EQ(std::string(start, strnlen(start, 6)), automatic[0] == 'Y' ? "01/16" : "") << automatic;
  }
}

// A template another user holds past the run's bound is not passed over:
// the despatch's document fails, and rolls back, rather than stand with the
// template's value left behind; so does the trim of a held link row.
TEST(DespatchFaTemplates, AHeldTemplateFailsTheDocument) {
  const struct {
    const char* table;
    // The keys must match the stored padding: ten characters for a template, and for a link row
    // the line key followed by the template number in eight. T00003 is the one held because
    // keeping two templates makes it the surplus one.
    std::string key;
  } cases[] = {{"fa/fatemp.m", "T00001    "}, {"op/opdettp.m", std::string(despatch_fa_templates_line_key) + "T00003  "}};
  for (const auto& c : cases) {
    DespatchCompany company(fa_templates_company_text("N"), "desp_fa_held", {"DA0476"});
    // A short lock wait lets the calls give up while the other process still holds the row.
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    fixture::while_row_held_elsewhere(company.file(c.table), c.key, [&] {
      // A failed ASSERT here returns from the lambda alone, so the environment is still restored
      // below.
      ASSERT_GE(dbi_beginx(), 0);
      update_template_values(despatched_line(), "", 0, '*', ophead_rec{});
      trim_line_templates(despatch_fa_templates_line_key, 2);
      // Neither call's result is looked at: the failure has to be remembered by the open document
      // until the commit, which must then refuse the work of both calls.
      EXPECT_NE(dbi_failedx(), nullptr) << c.table;
      EXPECT_LT(dbi_commitx(), 0) << c.table;
    });
    // Cleared before the ASSERT below, which could leave the test early and pass the short wait on
    // to later tests.
    unsetenv("CYCLOR_LOCKWAIT");
    fatemp_rec row{};
    fatempa_xstruct ext{};
    ASSERT_TRUE(read_template("T00001", &row, &ext)) << c.table;
    double value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&row) + 468, sizeof value);
    EXPECT_DOUBLE_EQ(value, 0) << c.table;
    // Keeping two would have deleted T00003, so finding it shows that the trim did not stand,
    // whichever of the two rows was held.
    EXPECT_TRUE(read_template("T00003", &row, &ext)) << c.table;
  }
}

// Templates are kept from the front: keeping 2 leaves T00001 and T00002 and deletes T00003, and
// keeping 0 deletes all three.
TEST(DespatchFaTemplates, SurplusTemplatesDeleted) {
  for (int keep : {0, 2}) {
    DespatchCompany company(fa_templates_company_text("N"), "desp_fa_trim", {"DA0476"});
    trim_line_templates(despatch_fa_templates_line_key, keep);
    const char* numbers[] = {"T00001", "T00002", "T00003"};
    for (int i = 0; i < 3; ++i) {
      fatemp_rec row{};
      fatempa_xstruct ext{};
      EXPECT_EQ(read_template(numbers[i], &row, &ext), i < keep) << keep << numbers[i];
      char key[121];
      std::snprintf(key, sizeof key, "%-14.14s%-8.8s", despatch_fa_templates_line_key, numbers[i]);
      // The link row has to go together with its template, or the line would still point to a
      // deleted one.
      EXPECT_EQ(FileFindKey(opdettp_file, 2, "D", 1, key) != 0, i < keep) << keep << numbers[i];
    }
  }
}

}  // namespace
