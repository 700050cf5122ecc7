// Sections and their lines: the status that follows the lines, the fully
// allocated test, the default back-order section and a line's section.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/sections/order_sections_status.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/tests/section_fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Section A1: line 1 despatched, line 2 a service on back order. A2: line 3
// part allocated. A3: no lines, row "A". A4 (no row): line 4 allocated and
// comment line 5. A5: line 6 allocated. A6: a line that has gone.
const std::string sections = line_settings + R"(
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
78 "D"
202 3.0
210 3.0
row
order_no "ORD1"
lineno "   2"
16 "S"
78 "B"
202 4.0
507 4.0
row
order_no "ORD1"
lineno "   3"
16 "P"
78 "B"
202 5.0
210 3.0
row
order_no "ORD1"
lineno "   4"
16 "P"
202 2.0
210 2.0
row
order_no "ORD1"
lineno "   5"
16 "C"
202 1.0
row
order_no "ORD1"
lineno "   6"
16 "P"
202 1.0
210 1.0
)" + link_rows({{"ORD1         1", "ORD1         1", "A1"},
                                 {"ORD1         2", "ORD1         2", "A1"},
                                 {"ORD1         3", "ORD1         3", "A2"},
                                 {"ORD1         4", "ORD1         4", "A4"},
                                 {"ORD1         5", "ORD1         5", "A4"},
                                 {"ORD1         6", "ORD1         6", "A5"},
                                 {"ORD1         9", "ORD1         9", "A6"}}) + R"(
table opsect.m
row
order_no "ORD1"
section "A1"
status " "
row
order_no "ORD1"
section "A2"
status " "
row
order_no "ORD1"
section "A3"
status "A"
row
order_no "ORD1"
section "A5"
status " "
row
order_no "ORD1"
section "A6"
status " "
)";

// The handles are opened by the member initialisers, at the moment a test declares the struct.
// Each test therefore declares its RunCompany first, so that the company's tables are there to
// open.
struct SectionStatusHandles {
  int opsect = FileHandle(opsect_file, 2);
  int oporigx = FileHandle(oporigx_file, 2);
};

std::string status_of(const char* section) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", section_key("ORD1", section).c_str());
  opsect_rec row{};
  if (!opsect_read(1, 1, FileHandle(opsect_file, 2), key, &row)) return "<none>";
  return row.status;
}

}  // namespace

TEST(SectionStatus, FollowsTheLastLineOnBackOrderOrDespatched) {
  fixture::RunCompany company(sections, "section_status", sections_on);
  SectionStatusHandles h;
  EXPECT_EQ(section_status_update(h.oporigx, h.opsect, "ORD1      A1        ", 0), -1);
  EXPECT_EQ(status_of("A1"), "B");
  EXPECT_EQ(stored_line(2).order_line_status[0], 'B');
  section_status_update(h.oporigx, h.opsect, "ORD1      A2        ", 0);
  EXPECT_EQ(status_of("A2"), "B");
  section_status_update(h.oporigx, h.opsect, "ORD1      A5        ", 0);
  EXPECT_EQ(status_of("A5"), "A");
}

TEST(SectionStatus, ReleaseAllocatesServiceLinesOnBackOrder) {
  fixture::RunCompany company(sections, "section_release", sections_on);
  SectionStatusHandles h;
  section_status_update(h.oporigx, h.opsect, "ORD1      A1        ", -1);
  EXPECT_EQ(status_of("A1"), "D");
  const opdet_rec service = stored_line(2);
  EXPECT_EQ(service.order_line_status[0], ' ');
  EXPECT_DOUBLE_EQ(service.qty_allocated, 4.0);
  EXPECT_DOUBLE_EQ(service.unit_qty_allocated, 4.0);
  EXPECT_EQ(stored_line(3).order_line_status[0], 'B');  // another section's line is left alone
}

// The cases share one company and run in order, but each names its own section, so marking A5
// doesn't disturb the cases after it.
TEST(SectionStatus, FullyAllocatedSections) {
  fixture::RunCompany company(sections, "section_allocated", sections_on);
  // Two of the cases put up a message, the missing line of A6 and the section A7 without lines,
  // and each message takes one <ENTER>.
  company.script("<ENTER>\n<ENTER>\n");
  SectionStatusHandles h;
  struct Case {
    const char* section;
    int answer;
    const char* status_after;
  } const cases[] = {
      {"A3", -1, "A"},       // the row says so, no line is read
      {"A4", -1, "<none>"},  // every line allocated (the comment does not count), no row
      {"A5", -1, "A"},       // every line allocated: the row is marked
      {"A2", 0, " "},        // a line part allocated
      {"A6", 0, " "},        // a line that has gone: "oo_gone"
      {"A7", 0, "<none>"},   // no line names it: "os_gone"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(section_fully_allocated(h.oporigx, h.opsect, section_key("ORD1", c.section).c_str()), c.answer)
        << c.section;
    // The stored status is checked as well as the answer: A5 goes from blank to "A", A2 and A6
    // stay blank although they were asked about, and no row is made for A4.
    EXPECT_EQ(status_of(c.section), c.status_after) << c.section;
  }
  // Both messages quote the padded key: the missing line as order and line number, the section as
  // twenty characters of order and code.
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Order ORD1         9 is not on file"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Section ORD1      A7         has no lines"), std::string::npos) << screens;
}

// The first call adds the row, with today as both promise and due date and a blank status. The
// second call finds it there and must answer -1 too without writing over it.
TEST(SectionStatus, BackOrderSectionIsMadeOnce) {
  fixture::RunCompany company(sections, "section_back_order", sections_on);
  SectionStatusHandles h;
  const std::string key = section_key("ORD1", "BO");
  EXPECT_EQ(back_order_section_make(h.opsect, key.c_str()), -1);
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key.c_str());
  opsect_rec row{};
  ASSERT_EQ(opsect_read(1, 1, h.opsect, read_key, &row), -1);
  EXPECT_STREQ(row.description[0], "Back-ordered lines");
  EXPECT_STREQ(row.promise_date, Getsysdate());
  EXPECT_STREQ(row.due_date, Getsysdate());
  EXPECT_STREQ(row.status, " ");
  // The description is changed in the table so that a second making of the row would show: had it
  // been written again, "Back-ordered lines" would be back.
  std::strcpy(row.description[0], "Kept");
  opsect_write(5, h.opsect, &row);
  EXPECT_EQ(back_order_section_make(h.opsect, key.c_str()), -1);
  ASSERT_EQ(opsect_read(1, 1, h.opsect, read_key, &row), -1);
  EXPECT_STREQ(row.description[0], "Kept");
}

// The answer is -1 when the code differs from the section on the line's cross-reference, and
// trailing blanks make no difference. With copy set, a differing code is also replaced by the
// stored one, so "B2" comes back as "A1" padded to ten. Without a cross-reference row the answer
// is 0 and the code stays, even with copy set.
TEST(SectionStatus, LineSectionOnTheCrossReference) {
  fixture::RunCompany company(sections, "section_of_line", sections_on);
  SectionStatusHandles h;
  struct Case {
    const char* line_key;
    const char* code;
    int copy;
    int answer;
    const char* code_after;
  } const cases[] = {
      {"ORD1         1", "A1", -1, 0, "A1"},
      {"ORD1         1", "A1        ", 0, 0, "A1        "},
      {"ORD1         1", "B2", 0, -1, "B2"},
      {"ORD1         1", "B2", -1, -1, "A1        "},
      {"ORD1        77", "B2", -1, 0, "B2"},  // no cross-reference row
  };
  for (const Case& c : cases) {
    // Ten characters and the terminator: the stored code is copied back at its full padded width,
    // however short the code passed in was.
    char code[11];
    std::snprintf(code, sizeof code, "%s", c.code);
    EXPECT_EQ(line_section_changed(code, h.oporigx, c.line_key, c.copy), c.answer) << c.line_key << c.code;
    EXPECT_STREQ(code, c.code_after) << c.line_key << c.code;
  }
  EXPECT_EQ(orig_section_count(h.oporigx, h.opsect, "ORD1         3"), 5);
  // ORD1 has sections, yet a line key with no cross-reference row counts none, so the order number
  // in the key is not enough.
  EXPECT_EQ(orig_section_count(h.oporigx, h.opsect, "ORD1        77"), 0);
}

TEST(SectionStatus, RemovingASectionTakesItOffItsLines) {
  fixture::RunCompany company(sections, "section_remove", sections_on);
  SectionStatusHandles h;
  EXPECT_EQ(section_remove(h.opsect, h.oporigx, "A1", "ORD1", "ORD1         2"), -1);
  EXPECT_EQ(status_of("A1"), "<none>");
  for (const char* line_key : {"ORD1         1", "ORD1         2"}) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", line_key);
    oporigx_rec link{};
    ASSERT_EQ(origx_read(origx_type::exact, 1, h.oporigx, key, &link), -1);
    // The field is ten characters of order number followed by ten of section code. Only the second
    // half is blanked, so the line still belongs to its original order.
    EXPECT_STREQ(link.original_section, "ORD1                ") << line_key;
  }
  char code[11] = "A2";
  EXPECT_EQ(line_section_changed(code, h.oporigx, "ORD1         3", 0), 0);  // another section stays
}

TEST(SectionStatus, SectionWhoseFirstLineLiesInAPartOrder) {
  fixture::RunCompany company("table opsect.m\n" + link_rows({{"ORD1         1", "ORD1         1", "A1"},
                                                        {"ORD1/1       1", "ORD1         7", "B1"},
                                                        {"ORD1         8", "ORD1         8", "B1"}}),
                       "section_split", sections_on);
  SectionStatusHandles h;
  // Ten characters of order number, four of line number and the terminator.
  char line_key[15] = "";
  EXPECT_EQ(section_split_line(h.oporigx, "B1", "ORD1", line_key), -1);
  EXPECT_STREQ(line_key, "ORD1/1       1");
  // Both a section whose first line lies in the original order and a section with no line at all
  // answer 0.
  EXPECT_EQ(section_split_line(h.oporigx, "A1", "ORD1", line_key), 0);
  EXPECT_EQ(section_split_line(h.oporigx, "Z1", "ORD1", line_key), 0);
}

// Inside a document's transaction a section row another user holds is
// waited for, asking nothing, and then fails the transaction. The status
// was once left as it stood while the document went on to commit.
TEST(SectionStatus, AHeldSectionRowFailsTheDocument) {
  fixture::RunCompany company(sections, "section_status_held", sections_on);
  ASSERT_FALSE(run_attended());
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  SectionStatusHandles h;
  // These starting values fail the checks after the block. An ASSERT inside the lambda leaves only
  // the lambda, so the checks still run and must not pass on a call that was never made.
  int updated = -1;
  const char* failed = nullptr;
  fixture::while_row_held_elsewhere(company.file("op/opsect.m"), "ORD1      A1        ", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    updated = section_status_update(h.oporigx, h.opsect, "ORD1      A1        ", 0);
    failed = dbi_failedx();
    // The failure recorded by the status update has to make the commit itself answer below 0, so a
    // caller that ignores the 0 from the update still can't store the document.
    EXPECT_LT(dbi_commitx(), 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(updated, 0);
  EXPECT_NE(failed, nullptr);
  EXPECT_EQ(status_of("A1"), " ");
}
