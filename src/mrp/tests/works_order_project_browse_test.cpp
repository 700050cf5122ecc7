// The works-order look-up by project: offered with projects in use, it
// shows the orders that have a project in project order, each with its
// header, and gives the chosen order's header and number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/mrp/subcontract/works_order_browse.h"
#include "src/release/works_order_header.h"
#include "tools/run_company.h"

namespace {

// W1 on project PRJB, W3 on PRJA, W2 on none (a blank project row).
constexpr const char* wo_project_company = R"(
system BMFILESDD "bm/"
system PR_INSTAL "YES"
table bmwoh.m
row
  order_number "W1"
  warehouse "01"
  product "WIDGET"
  alpha_code "ALPHA1"
  customer "C1"
  description "First order"
row
  order_number "W2"
  warehouse "02"
  product "GADGET"
  alpha_code "ALPHA2"
  customer "C2"
  description "Second order"
row
  order_number "W3"
  warehouse "01"
  product "SPROCKET"
  alpha_code "ALPHA3"
  customer "C3"
  description "Third order"
table bmwohpr.m
row
  base_key "W1"
  project "PRJB"
row
  base_key "W2"
row
  base_key "W3"
  project "PRJA"
)";

// The fifth choice browses by project: W3 (PRJA) then W1 (PRJB), W2 left
// out; the second row chosen gives W1's header. Without DA0930 the choice
// is not offered.
TEST(WorksOrderProjectBrowse, ChoosesByProject) {
  const fixture::RunCompany company(wo_project_company, "wo_project_browse", {"DA0930"},
                                    "<DOWN><DOWN><DOWN><DOWN><ENTER>\n<DOWN><F9>\n<F1>\n");
  const int handle = FileHandle(bmwoh_file, 1);
  char key[11] = "";
  bmwoh_rec header{};
  ASSERT_EQ(works_order_browse(0, handle, key, &header, nullptr, 2, 2), fkey::accept) << company.capture();
  EXPECT_EQ(trimmed_right(key), "W1");
  EXPECT_EQ(field_text(header.description, 40), "First order");
  const std::string capture = company.capture();
  const std::size_t third = capture.find("PRJA");
  const std::size_t first = capture.find("PRJB");
  ASSERT_NE(third, std::string::npos) << capture;
  ASSERT_NE(first, std::string::npos) << capture;
  EXPECT_LT(third, first) << "in project order";
  EXPECT_NE(capture.find("01SPROCKET"), std::string::npos) << "the product from the header\n" << capture;
  EXPECT_NE(capture.find("ALPHA3"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("GADGET"), std::string::npos) << "no project, not shown\n" << capture;
  EXPECT_NE(capture.find("Project"), std::string::npos) << capture;
}

TEST(WorksOrderProjectBrowse, NotOfferedWithoutTheFeature) {
  const fixture::RunCompany company(wo_project_company, "wo_project_browse_off", {}, "<F1>\n");
  char key[11] = "";
  bmwoh_rec header{};
  EXPECT_NE(works_order_browse(0, FileHandle(bmwoh_file, 1), key, &header, nullptr, 2, 2), fkey::accept);
  EXPECT_EQ(company.capture().find("Project"), std::string::npos) << company.capture();
}

}  // namespace
