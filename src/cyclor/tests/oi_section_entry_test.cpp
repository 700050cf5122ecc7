// The section pop-up of a comment line: F6 proposes a code, F9 records it,
// a blank code clears the line's section, F1 keeps it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/cyclor/oi/oi_section_entry.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/tests/section_fixture.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// Company text shared by the tests here. OPSECFIRST is the code F6 is expected to propose when the
// order has no section rows yet. The opsect table is left out because each test appends its own,
// empty or with rows.
const std::string first_code = line_settings + R"(
system OPSECFIRST "S001"
table opdet.m
table oporigx.m
)";

// Takes its section and cross reference handles when built, so the company must be set up before
// it. Both formats are "A9", a letter followed by a digit.
struct SectionOrder : OrderContexts {
  SectionOrder(const char* section) {
    files.opsect = FileHandle(opsect_file, 2);
    files.oporigx = FileHandle(oporigx_file, 2);
    order.sections = -1;
    std::strcpy(order.section_format, "A9");
    std::strcpy(order.section_chars, "A9");
    std::snprintf(line.section, sizeof line.section, "%s", section);
    set_row_text(line.line.order_no, "ORD1");
    set_row_text(line.line.lineno, "   3");
    set_row_text(line.line.crsd, "05/03/26");
  }
};

}  // namespace

TEST(SectionPopup, FirstCodeOfAnOrderWithoutSectionsIsRecorded) {
  fixture::RunCompany company(std::string(first_code) + "table opsect.m\n", "popup_first", sections_on);
  company.script("<F6>\n<F9>\n<F9>\n");  // propose, accept, accept the section screen
  SectionOrder c("");
  oi_section_entry(&c.order, &c.line);
  EXPECT_STREQ(c.line.section, "S001      ");
  // section_exists gives -1 for a code on file and 0 for one that is not.
  EXPECT_EQ(section_exists(c.files.opsect, "S001", "ORD1"), -1);
}

TEST(SectionPopup, NextCodeFollowsTheOrdersLastSection) {
  fixture::RunCompany company(std::string(first_code) + R"(
table opsect.m
row
order_no "ORD1"
section "A3"
row
order_no "ORD1"
section "A9"
)",
                       "popup_next", sections_on);
  company.script("<F6>\n<F9>\n<F1>\n");  // the section screen is left without storing
  SectionOrder c("");
  oi_section_entry(&c.order, &c.line);
  // The order's last section is A9, so the digit wraps to 0 and the letter carries: A9 becomes B0,
  // padded to the field's ten characters.
  EXPECT_STREQ(c.line.section, "B0        ");
  EXPECT_EQ(section_exists(c.files.opsect, "B0", "ORD1"), 0);
}

TEST(SectionPopup, BlankCodeClearsTheSectionAndF1KeepsIt) {
  fixture::RunCompany company(std::string(first_code) + "table opsect.m\n", "popup_blank", sections_on);
  // One script line serves one call: F1 ends the first pop-up with X1 kept, and the second call
  // starts from that same X1 before clearing it.
  company.script("<F1>\n<CLEAR><F9>\n");
  SectionOrder c("X1        ");
  oi_section_entry(&c.order, &c.line);
  EXPECT_STREQ(c.line.section, "X1        ");
  oi_section_entry(&c.order, &c.line);
  EXPECT_STREQ(c.line.section, "          ");
  char key[121] = "ORD1";
  opsect_rec row{};
  EXPECT_EQ(opsect_read(1, 1, c.files.opsect, key, &row), 0);
  EXPECT_EQ(opsect_read(2, 1, c.files.opsect, key, &row), 0);  // nothing written at all
}
