// Copies of a line's fixed-asset template: each copy comes with its link to
// the line, or not at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/orderlines/fa_templates/fa_templates_copy.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "tools/run_company.h"

namespace {

// Copies template T00001 for a line, with the operator's answers scripted, and checks which
// templates and links exist afterwards. The text leaves out the link table: one test adds it, the
// other puts a directory in its place so that writing a link fails. New numbers follow on from
// FATEMPLATE, so after 00001 the copies are T00002 and T00003.
const std::string one_template = R"(
system FAFILESDD "fa/"
system FATEMPLATE "00001"
system FALASTNO "0000000010"
system FACENTURY "NO"
table famast.m
table fatemp.m
row
template_no "T00001  "
table fatempa.m
row
base_key "T00001  "
)";

bool has_template(const char* template_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", template_no);
  return FileFindKey(fatemp_file, 1, "D", 1, key) != 0;
}

}  // namespace

TEST(FaTemplatesCopy, ACopyWhoseLinkCannotBeWrittenIsNotKept) {
  fixture::RunCompany company(one_template, "fa_copy_no_link", {"DA0476"}, "2<F9>\n<ENTER>\n<ENTER>\n");
  std::filesystem::create_directories(company.file("op/opdettp.m"));  // the link table cannot be opened
  // The script asks for two copies of the three allowed, and the result counts none, as the first
  // already fails on its link.
  EXPECT_EQ(fa_templates_copy("T00001", "ORD1         1", 3), 0);
  EXPECT_TRUE(has_template("T00001"));
  EXPECT_FALSE(has_template("T00002")) << "a copy without its link to the line";
}

TEST(FaTemplatesCopy, CopiesComeWithTheirLinks) {
  fixture::RunCompany company(one_template + "table opdettp.m\n", "fa_copy", {"DA0476"}, "5<F9>\n");
  // Five are typed where two is the most, so two copies are made and counted.
  EXPECT_EQ(fa_templates_copy("T00001", "ORD1         1", 2), 2);  // cut to the most
  for (const char* number : {"T00002", "T00003"}) {
    EXPECT_TRUE(has_template(number)) << number;
    opdettp_rec link{};
    // True reads the line's first link and false the one after it, so the numbers must be looped
    // over in key order. T00001 has no link row here, which makes T00002 the first.
    EXPECT_TRUE(fa_link_read("ORD1         1", std::string(number) == "T00002", &link)) << number;
    EXPECT_EQ(std::string(link.template_no, 6), number);
  }
}
