// The template details print and the asset reports' log, headings and
// totals.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/files.h"
#include "platform/core/run/appstate.h"
#include "src/assets/capital_allowances/cca_report_print.h"
#include "src/assets/integration/fa_template_print.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Reads character by character without skipping blanks or line ends. A file that cannot be opened
// gives an empty text, not an error.
std::string fa_prints_file(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every spool file's text, one after another.
std::string fa_prints_spools() {
  // The directory must exist, or the iterator throws. Its order is unspecified, so callers may
  // look for texts but not for their sequence across files.
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(spool_directory()))
    if (entry.is_regular_file()) text += fa_prints_file(entry.path().string());
  return text;
}

}  // namespace

TEST(FaTemplatePrint, PendingTemplatePrintsItsOwnValuesAndNoAsset) {
  fixture::RunCompany company(R"(
system FAFILESDD "fa/"
system PLFILESDD "pl/"
system FAVALDEC "2"
table fatemp.m
table fadep.m
row
code "SLL"
method "SLL"
life 60.0
table fanlcat.m
row
code "C1"
description "Plant"
table famast.m
table plsupp.m
)",
                              "fa_template_print", {}, "\n");
  // The settings come from the company's system keys, so they are loaded after the company is set
  // up; FAVALDEC "2" is what later turns 500 into "500.00".
  fa_context context;
  load_fa_settings(&context);
  fatemp_rec row{};
  std::snprintf(row.template_no, sizeof row.template_no, "%-8s", "T00005");
  // Status '0' marks the template as pending; the asset table has no rows, so the print has to
  // manage with the template's own values.
  row.template_status[0] = '0';
  std::snprintf(row.code, sizeof row.code, "SLL");
  std::snprintf(row.nlcat, sizeof row.nlcat, "C1");
  std::snprintf(row.description, sizeof row.description, "Lathe");
  row.cap = 500;
  const fatempa_xstruct extension{};
  EXPECT_EQ(fa_template_print("fa_template", row, extension, context), 1);
  const std::string printed = fa_prints_spools();
  EXPECT_NE(printed.find("TEMPLATE PENDING"), std::string::npos) << printed;
  EXPECT_NE(printed.find("P/L Invoice Detail"), std::string::npos);
  EXPECT_NE(printed.find("Not allocated"), std::string::npos);
  // The row holds just the category code C1, so "Plant" can come only from the category table.
  EXPECT_NE(printed.find("Plant"), std::string::npos);
  EXPECT_NE(printed.find("500.00"), std::string::npos);
}

TEST(FaReportPrint, LogLeavesUnusedOptionsOutAndTotalsByLevel) {
  fixture::RunCompany company("", "fa_report_print");
  setapp("ca", "asset_report", 10);
  // Options given as "U" count as unused and get no line in the log, which is why "Summary:" and
  // "Selection:" must be missing below.
  fa_report_log(1, "Asset register", 0, "U", "U", "N", "U", "U", "", "");
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Asset register"), std::string::npos) << log;
  EXPECT_NE(log.find("Period"), std::string::npos);
  EXPECT_NE(log.find("Background:"), std::string::npos);
  EXPECT_EQ(log.find("Summary:"), std::string::npos);
  EXPECT_EQ(log.find("Selection:"), std::string::npos);

  FILE* report = std::fopen("report.txt", "w");
  // Sends the named print to a file the test opened itself. The print is ended under the same name
  // before the file is closed, and the text is read after the close, when buffered output has
  // reached the disk.
  ASSERT_EQ(useprint("asset_report", report), 0);
  fa_sort_level level{};
  fa_sort_level_set(&level, "2", "Category", "C1", 0, 1);
  fa_report_sort_header(level, report);
  // The same level is set again, now with "1" in place of "2": its header must print nothing, so
  // C2 stays out of the report while C1 is in it.
  fa_sort_level_set(&level, "1", "Category", "C2", 0, 1);
  fa_report_sort_header(level, report);
  fa_total_line line{};
  fa_total_line_start(&line, "T", "%14.2f", 0, 1);
  // The second value, 100, comes out as "100.00" through the "%14.2f" given at the start. KEY1 is
  // passed in to show that a grand total drops it.
  fa_total_line_set(&line, "", "Plant", "KEY1", {0, 100, 200, 0, 0, 0, 0, 0}, 11);
  fa_report_totals(line);
  endprint("asset_report");
  std::fclose(report);
  const std::string printed = fa_prints_file("report.txt");
  EXPECT_NE(printed.find("Category C1"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("C2"), std::string::npos);
  EXPECT_NE(printed.find("100.00"), std::string::npos);
  EXPECT_EQ(printed.find("KEY1"), std::string::npos);  // the grand total has no analysis key
}

// Without a spool file nothing is printed, and the print says so rather
// than answering as if it had printed.
TEST(FaTemplatePrint, NoSpoolFileIsToldAndNotTakenForAPrint) {
  fixture::RunCompany company("system FAFILESDD \"fa/\"\nsystem PLFILESDD \"pl/\"\ntable fatemp.m\ntable fadep.m\n"
                              "table fanlcat.m\n"
                              "table famast.m\ntable plsupp.m\n",
                              "fa_template_print_no_spool", {}, "<ENTER>\n");
  const std::string spools = spool_directory();
  // The directory has to go first, since a plain file cannot be created under a name a directory
  // holds. With a file in its place no spool file can be opened below that path.
  std::filesystem::remove_all(spools);
  std::ofstream(spools) << "not a directory";
  fa_context context;
  load_fa_settings(&context);
  fatemp_rec row{};
  std::snprintf(row.template_no, sizeof row.template_no, "%-8s", "T00005");
  const fatempa_xstruct extension{};
  // The answer 0 sets this apart from a finished print, which gives 1; the scripted ENTER is there
  // for the message.
  EXPECT_EQ(fa_template_print("fa_template", row, extension, context), 0);
  EXPECT_NE(company.capture().find("The spool file cannot be opened"), std::string::npos) << company.capture();
}

// A used template prints its asset's values: an asset master that cannot be
// read (its file damaged) prints nothing and says so, rather than print the
// template as if its asset were gone.
TEST(FaTemplatePrint, AnUnreadableAssetOfAUsedTemplatePrintsNothing) {
  fixture::RunCompany company("system FAFILESDD \"fa/\"\nsystem PLFILESDD \"pl/\"\ntable fatemp.m\ntable fadep.m\n"
                              "table fanlcat.m\ntable famast.m\ntable plsupp.m\n",
                              "fa_template_print_unreadable_asset", {}, "<ENTER>\n");
  // Damaged after the company has built its tables and before the print reads them.
  ASSERT_TRUE(fixture::damage_table(company.file("fa/famast.m")));
  fa_context context;
  load_fa_settings(&context);
  fatemp_rec row{};
  std::snprintf(row.template_no, sizeof row.template_no, "%-8s", "T00005");
  // Status '1' makes the print follow the asset number. Left at '0', the damaged asset table would
  // not matter and the test would prove nothing.
  row.template_status[0] = '1';
  std::snprintf(row.asset_no, sizeof row.asset_no, "%-14s", "0000000042");
  const fatempa_xstruct extension{};
  EXPECT_EQ(fa_template_print("fa_template", row, extension, context), 0);
  EXPECT_NE(company.capture().find("Asset 0000000042 could not be read"), std::string::npos) << company.capture();
  // Compares the text of the spool files, not their number, so a spool file left empty would pass
  // as well.
  EXPECT_EQ(fa_prints_spools(), "");
}
