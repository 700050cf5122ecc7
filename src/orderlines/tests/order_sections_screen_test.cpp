// The section screen: a new section takes its line's promise date, a changed
// promise date reaches the section's other lines in every part order, and a
// section is never stored without a promise date, nor half over a row
// another user holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/sections/order_sections_screen.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/tests/section_fixture.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Lines 1 and 2 of ORD1 and line 1 of its part order ORD1/1, all in section
// A1 of ORD1; line 3 of ORD1 in no section.
const std::string section_lines = line_settings + R"(
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
18 "W1"
22 "BOLT"
738 "05/03/26"
row
order_no "ORD1"
lineno "   2"
16 "P"
738 "05/03/26"
row
order_no "ORD1/1"
lineno "   1"
16 "P"
738 "06/03/26"
row
order_no "ORD1"
lineno "   3"
16 "P"
738 "07/03/26"
)" + link_rows({{"ORD1         1", "ORD1         1", "A1"},
                {"ORD1         2", "ORD1         2", "A1"},
                {"ORD1/1       1", "ORD1         4", "A1"},
                {"ORD1         3", "ORD1         3", ""}});

opsect_rec section_of(const char* key) {
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key);
  opsect_rec row{};
  opsect_read(1, 1, FileHandle(opsect_file, 2), read_key, &row);
  return row;
}

}  // namespace

TEST(SectionScreen, NewSectionTakesTheLinesPromiseDate) {
  fixture::RunCompany company(section_lines + "table opsect.m\n", "section_new", sections_on);
  company.script("<F9>\n");
  opdet_rec line = stored_line("ORD1         1");
  section_entry(FileHandle(opsect_file, 2), FileHandle(oporigx_file, 2), "A1", "ORD1         1", &line);
  const opsect_rec row = section_of("ORD1      A1        ");
  EXPECT_STREQ(row.key, "ORD1      A1        ");
  EXPECT_STREQ(row.promise_date, "05/03/26");
  EXPECT_NE(company.capture().find("BOLT"), std::string::npos);
}

TEST(SectionScreen, ChangedPromiseDateReachesTheOtherLinesOfTheSection) {
  fixture::RunCompany company(section_lines + R"(
table opsect.m
row
order_no "ORD1"
section "A1"
promise_date "05/03/26"
)",
                       "section_promise", sections_on);
  company.script("Upstairs\n<ENTER>\n<ENTER>\n<ENTER>\n20/03/26<F9>\n");
  opdet_rec line = stored_line("ORD1         1");
  section_entry(FileHandle(opsect_file, 2), FileHandle(oporigx_file, 2), "A1", "ORD1         1", &line);
  const opsect_rec row = section_of("ORD1      A1        ");
  EXPECT_STREQ(row.description[0], "Upstairs");
  EXPECT_STREQ(row.promise_date, "20/03/26");
  EXPECT_EQ(std::string(line.crsd), "20/03/26");
  EXPECT_EQ(std::string(stored_line("ORD1         2").crsd), "20/03/26");
  EXPECT_EQ(std::string(stored_line("ORD1/1       1").crsd), "20/03/26");  // the part order's line too
  EXPECT_EQ(std::string(stored_line("ORD1         3").crsd), "07/03/26");  // not in the section
  EXPECT_EQ(std::string(stored_line("ORD1         1").crsd), "05/03/26");  // the caller stores its own line
}

TEST(SectionScreen, NoSectionWithoutAPromiseDate) {
  fixture::RunCompany company(section_lines + "table opsect.m\n", "section_no_promise", sections_on);
  company.script("<F9>\n<ENTER>\n<F1>\n");
  opdet_rec line = stored_line("ORD1         1");
  line.crsd[0] = '\0';
  section_entry(FileHandle(opsect_file, 2), FileHandle(oporigx_file, 2), "B7", "ORD1         1", &line);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("A section needs a promise date"), std::string::npos);
  EXPECT_NE(capture.find("--- wait 3: GETFIELD opsect:"), std::string::npos) << capture;  // the date asked again
  EXPECT_EQ(section_exists(FileHandle(opsect_file, 2), "B7", "ORD1"), 0);
}

// The section row, or a line of the section, held by another user past the
// wait: neither the section nor any of its lines takes the new date, and
// the operator is told.
TEST(SectionScreen, AHeldRowLeavesTheSectionAndItsLinesAsTheyWere) {
  struct Case {
    const char* table;
    const char* key;
    const char* told;
  };
  const Case cases[] = {
      {"opsect.m", "ORD1      A1        ", "Section ORD1      A1         could not be written"},
      {"opdet.m", "ORD1/1       1", "The promise date of line ORD1/1       1 could not be written"},
  };
  for (const Case& held : cases) {
    SCOPED_TRACE(held.table);
    fixture::RunCompany company(section_lines + R"(
table opsect.m
row
order_no "ORD1"
section "A1"
promise_date "05/03/26"
)",
                                std::string("section_held_") + held.table, sections_on);
    company.script("Upstairs\n<ENTER>\n<ENTER>\n<ENTER>\n20/03/26<F9>\n<ENTER>\n<ENTER>\n");
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);  // the scripted run waits unattended
    opdet_rec line = stored_line("ORD1         1");
    fixture::while_row_held_elsewhere(buildpath("OPFILESDD", held.table), held.key, [&] {
      section_entry(FileHandle(opsect_file, 2), FileHandle(oporigx_file, 2), "A1", "ORD1         1", &line);
    });
    unsetenv("CYCLOR_LOCKWAIT");
    const opsect_rec row = section_of("ORD1      A1        ");
    EXPECT_STREQ(row.description[0], "");
    EXPECT_STREQ(row.promise_date, "05/03/26");
    EXPECT_EQ(std::string(line.crsd), "05/03/26") << "the line on screen keeps its date";
    EXPECT_EQ(std::string(stored_line("ORD1         2").crsd), "05/03/26");
    EXPECT_EQ(std::string(stored_line("ORD1/1       1").crsd), "06/03/26");
    EXPECT_NE(company.capture().find(held.told), std::string::npos) << company.capture();
  }
}

// At a terminal a line another user holds is waited for a bounded while
// without asking, and the failure told once the section's transaction has
// been rolled back: while the operator reads it the section is as it was
// and free for another user.
TEST(SectionScreen, AHeldLineAtATerminalIsToldWithNothingHeld) {
  fixture::RunCompany company(section_lines + R"(
table opsect.m
row
order_no "ORD1"
section "A1"
promise_date "05/03/26"
)",
                              "section_held_told", sections_on);
  fixture::RowHeldElsewhere held(buildpath("OPFILESDD", "opdet.m"), "ORD1/1       1");
  ASSERT_TRUE(held.held());
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::ChildAtTerminal child([] {
    opdet_rec line = stored_line("ORD1         1");
    section_entry(FileHandle(opsect_file, 2), FileHandle(oporigx_file, 2), "A1", "ORD1         1", &line);
    return std::string(line.crsd) == "05/03/26" ? 10 : 11;
  });
  unsetenv("CYCLOR_LOCKWAIT");
  ASSERT_TRUE(child.started());
  child.type("Upstairs\r\r\r\r20/03/26\033[20~");  // F9 stores
  ASSERT_TRUE(child.shows("could not be written"));
  {
    const int handle = dbi_open(buildpath("OPFILESDD", "opsect.m"), 2, 0, 0);
    ASSERT_GE(handle, 0);
    char key[121] = "ORD1      A1        ";
    opsect_rec row{};
    EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row), 0)
        << "the section is free while the operator reads the message";
    EXPECT_STREQ(row.promise_date, "05/03/26");
    dbi_unlock(handle, 0);
    dbi_close(handle, 0);
  }
  child.type("\r");
  EXPECT_EQ(child.exit_code(), 10);
}
