// A line whose quantity dropped below its template count: the operator tags
// templates to delete until the count fits; leaving the browse refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/fa_templates/fa_templates_reduce.h"
#include "src/orderlines/tests/fa_template_fixture.h"
#include "tools/run_company.h"

namespace {

// Gives one line three templates and lets scripted keys work the pop-up and the browse that
// fa_templates_reduce opens when the quantity is lower. The link rows on disk and the count in the
// line context are separate, so the tests check both after each run.
const std::string fa_reduce_company_text =
    "table opdet.m\nrow\norder_no \"ORD1\"\nlineno \"   1\"\n16 \"P\"\ntable opdetfa.m\n" +
    fa_template_rows({{"ORD1         1", "T00001"}, {"ORD1         1", "T00002"}, {"ORD1         1", "T00003"}},
                     "fat_module \"op\"\n");

// In the link key the template number follows the 14-character line key and is padded to eight
// characters, not to the ten of the template table.
bool has_link(const char* template_no) {
  char key[121];
  std::snprintf(key, sizeof key, "ORD1         1%-8.8s", template_no);
  return FileFindKey(opdettp_file, 1, "D", 1, key) != 0;
}

// The flag and the count have to agree with the three link rows of the company text, as the count
// is what the quantity is compared with.
line_ctx line_of_three() {
  line_ctx line{};
  std::memcpy(line.line.order_no, "ORD1         1", 14);
  line.line_ext.templates_attached[0] = 'Y';
  line.line_ext.no_templates = 3;
  return line;
}

}  // namespace

TEST(FaTemplatesReduce, TaggedTemplatesAreDeletedUntilTheCountFits) {
  // The pop-up, then F5 tags the first and, one down, the second; F9.
  fixture::RunCompany company(fa_reduce_company_text, "fa_reduce_tagged", {"DA0476"}, "<ENTER>\n<F5>\n<DOWN>\n<F5>\n<F9>\n");
  line_ctx line = line_of_three();
  // Three templates against a quantity of 1 leave two to delete, which is just what the script
  // tags; T00003 stays and the count drops to 1.
  EXPECT_EQ(fa_templates_reduce(1, &line), 1) << company.capture();
  EXPECT_EQ(int{line.line_ext.no_templates}, 1);
  EXPECT_FALSE(has_link("T00001"));
  EXPECT_FALSE(has_link("T00002"));
  EXPECT_TRUE(has_link("T00003"));
  EXPECT_NE(company.capture().find("more fixed-asset templates than its quantity"), std::string::npos);
}

TEST(FaTemplatesReduce, LeavingTheBrowseKeepsEveryTemplate) {
  fixture::RunCompany company(fa_reduce_company_text, "fa_reduce_left", {"DA0476"}, "<ENTER>\n<F1>\n");
  line_ctx line = line_of_three();
  // With quantity 2 one template is too many, but F1 tags none, so the call returns 0 and the
  // count stays at 3.
  EXPECT_EQ(fa_templates_reduce(2, &line), 0);
  EXPECT_EQ(int{line.line_ext.no_templates}, 3);
  EXPECT_TRUE(has_link("T00001"));
}
