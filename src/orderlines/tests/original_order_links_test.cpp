// The cross-reference rows of oporigx.m: reads by each key and direction,
// writes, erasure by line key, and the switch that turns them all off.
#include <gtest/gtest.h>

#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/tests/section_fixture.h"
#include "tools/run_company.h"

namespace {

// Original order ORD1 line 1 split over parts ORD1/1 and ORD1/2; line 2 of
// ORD1 kept in section S1.
const char* const links = R"(
table oporigx.m
row
  0 "ORD1/1       1"
  16 "ORD1         1"
  32 "ORD1                "
row
  0 "ORD1/2       1"
  16 "ORD1         1"
  32 "ORD1                "
row
  0 "ORD1         2"
  16 "ORD1         2"
  32 "ORD1      S1        "
)";

// Tests may call this again between reads: the walk and the blank-key erasure below rely on
// repeated calls sharing one position in the file.
int handle() { return FileHandle(oporigx_file, 2); }

}  // namespace

TEST(OriginalOrderLinks, SwitchedOffAnswersZeroAndKeepsTheStatus) {
  // No DA0282 among the settings here, unlike the other tests; that is what turns the
  // cross-reference off.
  fixture::RunCompany company(links, "origx_off");
  char key[21] = "ORD1/1       1";
  oporigx_rec row{};
  // Taken before the status is set, so that opening the file cannot disturb the value the checks
  // below look for.
  const int links_handle = handle();
  *Geterrcode() = dbstatus::end_of_file;
  EXPECT_EQ(origx_read(origx_type::exact, 1, links_handle, key, &row), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::end_of_file);
  EXPECT_EQ(origx_write(links_handle, &row), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::end_of_file);
  EXPECT_EQ(origx_delete(links_handle, key), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::end_of_file);
  EXPECT_FALSE(origx_in_use());
}

TEST(OriginalOrderLinks, ExactReadsTakeKeyOneForTheShortTypes) {
  fixture::RunCompany company(links, "origx_read", {"DA0282"});
  struct Case {
    int type, key_no;
    const char* key;
    const char* line_key;  // of the row read; null: none
  };
  // The first case passes key 2 and still finds the row by its line key; under key 2 no original
  // line ORD1/2 1 exists. The _by types do use the number given, so the last case, a line key
  // looked up as an original line, finds nothing.
  const Case cases[] = {
      {origx_type::exact, 2, "ORD1/2       1", "ORD1/2       1"},
      {origx_type::exact, 1, "ORD1/3       1", nullptr},
      {origx_type::exact_by, 2, "ORD1         2", "ORD1         2"},
      {origx_type::exact_by, 3, "ORD1      S1        ", "ORD1         2"},
      {origx_type::exact_by, 2, "ORD1/1       1", nullptr},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.key) + " type " + std::to_string(t.type));
    // Sized for key 3, the longest: ten characters of order, ten of section and the terminator.
    char key[21] = {};
    std::snprintf(key, sizeof key, "%s", t.key);
    oporigx_rec row{};
    const int answer = origx_read(t.type, t.key_no, handle(), key, &row);
    EXPECT_EQ(answer, t.line_key ? -1 : 0);
    if (t.line_key) {
      EXPECT_STREQ(row.line_key, t.line_key);
    } else {
      EXPECT_EQ(*Geterrcode(), dbstatus::missing);
    }
  }
}

TEST(OriginalOrderLinks, WalksTheOriginalLinesAndHandsBackTheKeys) {
  fixture::RunCompany company(links, "origx_walk", {"DA0282"});
  char key[21] = "ORD1         1";
  oporigx_rec row{};
  ASSERT_EQ(origx_read(origx_type::exact_by, 2, handle(), key, &row), -1);
  EXPECT_STREQ(row.line_key, "ORD1/1       1");
  ASSERT_EQ(origx_read(origx_type::next_by, 2, handle(), key, &row), -1);
  EXPECT_STREQ(row.line_key, "ORD1/2       1");
  // The key handed back is the original line, so it stays the same from part to part. A changed
  // key is how a caller sees that the parts of a line are over.
  EXPECT_STREQ(key, "ORD1         1");
  ASSERT_EQ(origx_read(origx_type::next_by, 2, handle(), key, &row), -1);
  EXPECT_STREQ(key, "ORD1         2");
  EXPECT_EQ(origx_read(origx_type::next_by, 2, handle(), key, &row), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::end_of_file);
  // Running off the end leaves the position behind the last row, so one step back gives the last
  // row again and not the one before it.
  ASSERT_EQ(origx_read(origx_type::previous_by, 2, handle(), key, &row), -1);
  EXPECT_STREQ(row.line_key, "ORD1         2");
}

TEST(OriginalOrderLinks, WriteThenEraseByLineKey) {
  fixture::RunCompany company(links, "origx_erase", {"DA0282"});
  oporigx_rec row{};
  std::snprintf(row.line_key, sizeof row.line_key, "%s", "ORD2         1");
  std::snprintf(row.original_line, sizeof row.original_line, "%s", "ORD2         1");
  // Padded to the full 20 characters of key 3; the blank second half stands for no section.
  std::snprintf(row.original_section, sizeof row.original_section, "%-20s", "ORD2");
  EXPECT_EQ(origx_write(handle(), &row), -1);
  EXPECT_EQ(origx_write(handle(), &row), 0);  // key 1 is unique
  EXPECT_EQ(*Geterrcode(), dbstatus::duplicate);

  EXPECT_EQ(origx_delete(handle(), "ORD1/1       1"), -1);
  // The row went with the first call, so a second erasure of the same key answers 0.
  EXPECT_EQ(origx_delete(handle(), "ORD1/1       1"), 0);
  char key[21] = "ORD1         1";
  // With the first part erased, the second is now first under the original line. This read also
  // sets the position that the blank-key erasure below depends on.
  ASSERT_EQ(origx_read(origx_type::exact_by, 2, handle(), key, &row), -1);
  EXPECT_STREQ(row.line_key, "ORD1/2       1");
  // A blank key erases the row the handle stands on.
  EXPECT_EQ(origx_delete(handle(), "              "), -1);
  std::snprintf(key, sizeof key, "%s", "ORD1/2       1");
  EXPECT_EQ(origx_read(origx_type::exact, 1, handle(), key, &row), 0);
  // The row written first in this test is still there, so the blank key took the row last read and
  // not the one last written.
  std::snprintf(key, sizeof key, "%s", "ORD2         1");
  EXPECT_EQ(origx_read(origx_type::exact, 1, handle(), key, &row), -1);
}

TEST(OriginalOrderLinks, LinkWriteOfNewAndAmendedLines) {
  fixture::RunCompany company(links, "origx_link_write", {"DA0282"});
  const int h = handle();
  char text[21];
  // A new line: key 2 takes the new line's number under the original order.
  ASSERT_EQ(orig_link_write(orig_link::new_line, h, "ORD1/2       7", "ORD1", nullptr, -1, "S2", -1), -1);
  EXPECT_EQ(orig_link_of_line(h, "ORD1/2       7", text), -1);
  EXPECT_STREQ(text, "ORD1      S2        ");
  EXPECT_EQ(orig_link_by_original_line(h, "ORD1         7", text), -1);

  // The same key: only the section changes.
  ASSERT_EQ(orig_link_write(orig_link::amended_line, h, "ORD1         2", "OTHER", "ORD1         2", -1, "", -1),
            -1);
  // The empty section text clears S1. The order passed was OTHER, yet the link still names ORD1:
  // an amendment leaves the original order alone.
  EXPECT_EQ(orig_link_of_line(h, "ORD1         2", text), 0);
  EXPECT_STREQ(text, "ORD1                ");

  // Re-keyed: one row under the new key, keys 2 and 3 as they were.
  ASSERT_EQ(orig_link_write(orig_link::amended_line, h, "ORD1/3       1", "ORD1/3", "ORD1/1       1", -1, "X", -1),
            -1);
  char key[21] = "ORD1/1       1";
  oporigx_rec row{};
  EXPECT_EQ(origx_read(origx_type::exact, 1, h, key, &row), 0);
  std::snprintf(key, sizeof key, "%s", "ORD1/3       1");
  ASSERT_EQ(origx_read(origx_type::exact, 1, h, key, &row), -1);
  EXPECT_STREQ(row.original_line, "ORD1         1");
  // The X passed with the new key is not stored: a row that changes its key keeps the section it
  // had, here none.
  EXPECT_STREQ(row.original_section, "ORD1                ");

  // No row of the old key: 0, the status as it was.
  *Geterrcode() = dbstatus::end_of_file;
  EXPECT_EQ(orig_link_write(orig_link::amended_line, h, "ORD9         1", "ORD9", "ORD9         1", -1, "", -1), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::end_of_file);
}

TEST(OriginalOrderLinks, NewLineOfASectionBringsTheSectionThenFollowsARekey) {
  // Line 3 of ORD1, moved to line 1 of part order ORD1/1.
  const std::string lines = "table opdet.m\nrow\norder_no \"ORD1\"\nlineno \"   3\"\n"
                            "row\norder_no \"ORD1/1\"\nlineno \"   1\"\n";
  // The tables oporigx.m and opsect.m start empty, so the rows found below come from the calls
  // under test.
  fixture::RunCompany company(line_settings + lines + "table oporigx.m\ntable opsect.m\n", "origx_link_section",
                              sections_on);
  const int h = handle();
  const int sections = FileHandle(opsect_file, 2);
  // Unlike the test above, this passes a real handle for the sections in place of -1, and the
  // section's own record is written along with the link.
  ASSERT_EQ(orig_link_write(orig_link::new_line, h, "ORD1         3", "ORD1", nullptr, sections, "S1", -1), -1);
  char key[121] = "ORD1         3";
  oporigx_rec row{};
  ASSERT_EQ(origx_read(origx_type::exact, 1, h, key, &row), -1);
  EXPECT_STREQ(row.original_line, "ORD1         3");
  EXPECT_STREQ(row.original_section, "ORD1      S1        ");
  std::snprintf(key, sizeof key, "%s", "ORD1      S1        ");
  opsect_rec section{};
  // The section record has the same 20-character key as the link's key 3, order and then section.
  ASSERT_EQ(opsect_read(1, 1, sections, key, &section), -1);
  EXPECT_STREQ(section.description[0], "Back-ordered lines");
  EXPECT_STREQ(section.promise_date, Getsysdate());
  EXPECT_STREQ(section.due_date, Getsysdate());

  ASSERT_EQ(orig_link_write(orig_link::amended_line, h, "ORD1/1       1", "ORD1", "ORD1         3", sections, "S1",
                            -1),
            -1);
  int rows = 0;
  std::snprintf(key, sizeof key, "%s", "");
  for (int found = origx_read(origx_type::next, 1, h, key, &row); found == -1;
       found = origx_read(origx_type::next, 1, h, key, &row)) {
    ++rows;
    EXPECT_STREQ(row.line_key, "ORD1/1       1");
    EXPECT_STREQ(row.original_line, "ORD1         3");
    EXPECT_STREQ(row.original_section, "ORD1      S1        ");
  }
  EXPECT_EQ(rows, 1);
}
