// The tax-comment screen of an order line: the determined values put back
// with F4, texts turned back into codes on F9, unknown comments and objects
// refused, F1 leaving everything as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/cyclor/oi/lines/oi_std_comment.h"
#include "src/datafile/access/file_open.h"
#include "src/tax/legal_paper/legal_paper_comment_keys.h"
#include "tools/run_company.h"

namespace {

constexpr const char* kComments = R"(
table opcomm.m
row
  comment_code "EXEMPT"
row
  comment_code "SUSP"
)";

struct LineComments {
  char ipi_object[2] = "1", ipi_tax_type[2] = "1", icms_object[2] = "1", icms_tax_type[2] = "1";
  char ipi_comment[7] = "", icms_comment[7] = "";
  int edit(const char* mode) {
    return lp_tax_comment_keys(mode, ipi_object, ipi_tax_type, icms_object, icms_tax_type, ipi_comment,
                               icms_comment, "SUSP", "EXEMPT", "4", "2", "1", "3", FileHandle(opcomm_file, 1));
  }
};

TEST(LegalPaperCommentKeys, DefaultsComeBackWithF4AndTextsTurnIntoCodes) {
  const std::string keys =
      "<F4>\n<ENTER>\n"                     // the determined values
      "<DOWN><DOWN><CLEAR>Nowhere<F9>\n"    // an object that is none
      "<ENTER>\n"
      "<CLEAR>Customer<F9>\n"               // the customer as IPI object
      "<DOWN><CLEAR>NOSUCH<F9>\n<ENTER>\n"  // an ICMS comment not on file
      "<F1>\n";
  fixture::RunCompany company(kComments, "lp_comment_keys", {}, keys);
  LineComments line;
  EXPECT_EQ(line.edit("ENTRY"), -1);
  EXPECT_STREQ(line.ipi_comment, "SUSP");
  EXPECT_STREQ(line.icms_comment, "EXEMPT");
  EXPECT_STREQ(line.ipi_object, "2");
  EXPECT_STREQ(line.icms_object, "1");
  EXPECT_STREQ(line.ipi_tax_type, "2");
  EXPECT_STREQ(line.icms_tax_type, "4");

  const LineComments before = line;
  EXPECT_EQ(line.edit("ENTRY"), 0);
  EXPECT_EQ(std::memcmp(&before, &line, sizeof line), 0);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("The IPI object must be State, Customer or Product"), std::string::npos) << screens;
  EXPECT_NE(screens.find("The ICMS comment is no standard comment"), std::string::npos);
  EXPECT_NE(screens.find("Taxed with discount"), std::string::npos);
}

}  // namespace
