// The works-order look-up by project: offered with projects in use, it
// shows the orders that have a project in project order, each with its
// header, and gives the chosen order's header and number.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/subcontract/works_order_browse.h"
#include "src/mrp/subcontract/works_order_projects.h"
#include "src/release/works_order_header.h"
#include "tools/run_company.h"

namespace {

// W1 on project PRJB, W3 on PRJA, W2 on none (a blank project row). The
// rows are written as the works-order programs write them: the number
// "%-10.10s" in its 12-byte key field.
constexpr const char* wo_project_company = R"(
system BMFILESDD "bm/"
system PR_INSTAL "YES"
table bmwoh.m
table bmwohpr.m
)";

void wo_project_rows() {
  struct order {
    const char* number;
    const char* warehouse;
    const char* product;
    const char* alpha;
    const char* description;
    const char* project;
  };
  const order orders[] = {{"W1", "01", "WIDGET", "ALPHA1", "First order", "PRJB"},
                          {"W2", "02", "GADGET", "ALPHA2", "Second order", ""},
                          {"W3", "01", "SPROCKET", "ALPHA3", "Third order", "PRJA"}};
  for (const order& o : orders) {
    bmwoh_rec header{};
    std::snprintf(header.order_number, sizeof header.order_number, "%-10.10s", o.number);
    std::memcpy(header.warehouse, o.warehouse, 2);
    std::snprintf(header.product, sizeof header.product, "%-20.20s", o.product);
    std::snprintf(header.alpha_code, sizeof header.alpha_code, "%-10.10s", o.alpha);
    std::snprintf(header.description, sizeof header.description, "%-40.40s", o.description);
    ASSERT_TRUE(FileWrite(bmwoh_file, 2, &header, 0)) << *Geterrcode();
    bmwohpr_rec index{};
    std::memcpy(index.works_order, header.order_number, sizeof index.works_order);
    std::snprintf(index.project, sizeof index.project, "%-21.21s", o.project);
    ASSERT_TRUE(FileWrite(bmwohpr_file, 2, &index, 0)) << *Geterrcode();
  }
}

// The fifth choice browses by project: W3 (PRJA) then W1 (PRJB), W2 left
// out; the second row chosen gives W1's header. Without DA0930 the choice
// is not offered.
TEST(WorksOrderProjectBrowse, ChoosesByProject) {
  const fixture::RunCompany company(wo_project_company, "wo_project_browse", {"DA0930"},
                                    "<DOWN><DOWN><DOWN><DOWN><ENTER>\n<DOWN><F9>\n<F1>\n");
  wo_project_rows();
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
  wo_project_rows();
  char key[11] = "";
  bmwoh_rec header{};
  EXPECT_NE(works_order_browse(0, FileHandle(bmwoh_file, 1), key, &header, nullptr, 2, 2), fkey::accept);
  EXPECT_EQ(company.capture().find("Project"), std::string::npos) << company.capture();
}

}  // namespace
