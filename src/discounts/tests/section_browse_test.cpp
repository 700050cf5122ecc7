// The order sections look-up of a line: the sections of the original order
// with their links, the choice with F9, the section screen from F13 and the
// window built again, and nothing at all with the sections feature off.
#include <gtest/gtest.h>

#include <string>

#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/configurations/section_browse.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Sections A1 and A2 of ORD1 and B1 of ORD2; line 1 of ORD1 is in A1, and
// A2 has no line linked to it.
const char* const sections = R"(
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
table opsect.m
row
 order_no "ORD1"
 section "A1"
 description_1 "Ground floor"
 status "A"
 promise_date "01/03/26"
row
 order_no "ORD1"
 section "A2"
 description_1 "First floor"
 status " "
row
 order_no "ORD2"
 section "B1"
 description_1 "Other order"
table oporigx.m
row
 0 "ORD1         1"
 16 "ORD1         1"
 32 "ORD1      A1"
)";

const std::vector<std::string> sections_on = {"DA0277", "DA0282"};

struct Browse {
  section_browse_row row{};
  LinkBrowse browse{};
  LinkedList list{};
  opdet_rec line{};
  int oporigx = FileHandle(oporigx_file, 1), opsect = FileHandle(opsect_file, 2);
  int run(int mode) { return section_browse(&row, &browse, &list, oporigx, opsect, "ORD1         1", &line, mode); }
};

}  // namespace

TEST(SectionBrowse, TheSectionsOfTheOrderWithTheirLinks) {
  const fixture::RunCompany company(sections, "section_browse_choose", sections_on, "<DOWN>\n<F9>\n");
  Browse b;
  ASSERT_EQ(b.run(0), -1) << company.capture();
  EXPECT_STREQ(b.row.section, "A2        ");
  EXPECT_STREQ(b.row.description, "First floor");
  EXPECT_STREQ(b.row.hdkey, "");
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("A1         Ground floor         A 01/03/26"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ORD1"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Other order"), std::string::npos) << screen;
}

// A section's link row gives the linked order and, from its characters 8
// and 9, the despatch column.
TEST(SectionBrowse, TheLinkOfASectionGivesItsOrderAndDespatch) {
  const std::string linked = std::string(sections) +
                             "row\n 0 \"ORD1234567   2\"\n 16 \"ORD1234567   2\"\n 32 \"ORD1      A2\"\n";
  const fixture::RunCompany company(linked, "section_browse_despatch", sections_on, "<DOWN>\n<F9>\n");
  Browse b;
  ASSERT_EQ(b.run(0), -1) << company.capture();
  EXPECT_STREQ(b.row.section, "A2        ");
  EXPECT_STREQ(b.row.hdkey, "ORD1234567");
  EXPECT_STREQ(b.row.despatch, "56");
}

// A section that cannot be read is told; no window shows the order short
// of it.
TEST(SectionBrowse, ASectionThatCannotBeReadIsTold) {
  const fixture::RunCompany company(sections, "section_browse_unread", sections_on, "<ENTER>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("op/opsect.m"), "WHERE k1 = CAST('ORD1      A2        ' AS BLOB)"), 1);
  Browse b;
  EXPECT_EQ(b.run(0), 0);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

// Nor is a section whose link cannot be read shown as unlinked.
TEST(SectionBrowse, ASectionWhoseLinkCannotBeReadIsTold) {
  const std::string linked = std::string(sections) +
                             "row\n 0 \"ORD1234567   2\"\n 16 \"ORD1234567   2\"\n 32 \"ORD1      A2\"\n";
  const fixture::RunCompany company(linked, "section_browse_link_unread", sections_on, "<ENTER>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("op/oporigx.m"), "WHERE k1 = CAST('ORD1234567   2' AS BLOB)"), 1);
  Browse b;
  EXPECT_EQ(b.run(0), 0);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

TEST(SectionBrowse, F13OpensTheSectionScreenAndTheWindowComesBack) {
  const fixture::RunCompany company(sections, "section_browse_edit", sections_on, "<F13>\n<F1>\n<F1>\n");
  Browse b;
  EXPECT_EQ(b.run(-1), 0);
  const std::string screen = company.capture();
  const std::size_t entry = screen.find("--- wait 2");
  ASSERT_NE(entry, std::string::npos) << screen;
  EXPECT_NE(screen.find("Section     A1", entry), std::string::npos) << screen;
  EXPECT_NE(screen.find("Ground floor", screen.find("--- wait 3")), std::string::npos) << screen;
}

TEST(SectionBrowse, WithTheFeatureOffNothingIsShown) {
  const fixture::RunCompany company(sections, "section_browse_off");
  Browse b;
  *Geterrcode() = -77;
  EXPECT_EQ(b.run(0), 0);
  EXPECT_EQ(*Geterrcode(), -77);
}

// With mode -1 an edit from F13 shows in the window built again at once;
// without it F13 does nothing and F1 leaves.
TEST(SectionBrowse, AnEditShowsAtOnceAndOnlyModeMinusOneEdits) {
  {
    const fixture::RunCompany company(sections, "section_browse_edit_shown", sections_on,
                                      "<F13>\n<CLEAR>Basement<F9>\n<F1>\n");
    Browse b;
    EXPECT_EQ(b.run(-1), 0);
    const std::string screen = company.capture();
    const std::size_t again = screen.find("--- wait 3");
    ASSERT_NE(again, std::string::npos) << screen;
    EXPECT_NE(screen.find("A1         Basement", again), std::string::npos) << screen;
    char key[121] = "ORD1      A1        ";
    opsect_rec section{};
    ASSERT_EQ(opsect_read(1, 1, b.opsect, key, &section), -1);
    EXPECT_STREQ(section.description[0], "Basement");
  }
  const fixture::RunCompany company(sections, "section_browse_no_edit", sections_on, "<F13>\n<F1>\n");
  Browse b;
  EXPECT_EQ(b.run(0), 0);
  EXPECT_EQ(company.capture().find("Section     A1"), std::string::npos) << company.capture();
}

// The line being entered must have its cross-reference row: without it the
// window names the line and ends the run.
TEST(SectionBrowse, ALineWithoutItsCrossReferenceEndsTheRun) {
  const fixture::RunCompany company(sections, "section_browse_no_link", sections_on, "<ENTER>\n");
  EXPECT_EXIT(
      {
        Browse b;
        section_browse(&b.row, &b.browse, &b.list, b.oporigx, b.opsect, "ORD1         2", &b.line, 0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_NE(company.capture().find("No original-order line ORD1         2"), std::string::npos) << company.capture();
}
