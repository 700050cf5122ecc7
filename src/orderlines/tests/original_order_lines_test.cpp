// Original lines: parts counted and summed, the amendment check of a split
// line, the next free line number and the comment that keeps a deleted
// line's place.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/run.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_lines.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/tests/original_orders.h"
#include "tools/run_company.h"

namespace {

// The initializers ask for both handles as the struct is built, so each test builds it after the
// RunCompany that supplies the files.
struct OriginalLineHandles {
  int links = FileHandle(oporigx_file, 2);
  int lines = FileHandle(opdet_file, 2);
};

}  // namespace

TEST(OriginalLines, AnOriginalLineIsTheSumOfItsParts) {
  fixture::RunCompany company(original_orders(), "orig_sum", {"DA0282"});
  OriginalLineHandles h;
  opdet_rec line{};
  opdet_xstruct ext{};
  char line_key[15], next[15];
  // Starts as neither of the two markers tested, so the '*' below must have been written by the
  // call.
  char marker = 'x';
  ASSERT_EQ(orig_line_sum("ORD1         1", h.links, h.lines, &line, line_key, next, &marker, &ext), -1);
  EXPECT_STREQ(line_key, "ORD1         1");  // the first part
  EXPECT_STREQ(next, "ORD1         2");
  EXPECT_EQ(marker, '*');
  EXPECT_DOUBLE_EQ(line.qty_ordered, 10);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 10);
  EXPECT_DOUBLE_EQ(line.qty_despatched, 4);
  EXPECT_DOUBLE_EQ(line.value, 100);
  EXPECT_DOUBLE_EQ(line.unit_qty_ordered, 10);
  EXPECT_DOUBLE_EQ(line.unit_qty_despatched, 4);

  ASSERT_EQ(orig_line_sum("ORD1         3", h.links, h.lines, &line, line_key, next, &marker, &ext), -1);
  // A single part gives a blank marker, which must overwrite the '*' left by the call before.
  EXPECT_EQ(marker, ' ');
  EXPECT_DOUBLE_EQ(line.qty_ordered, 2);
  EXPECT_STREQ(next, "              ");  // the last original line

  EXPECT_EQ(orig_line_sum("ORD1         7", h.links, h.lines, &line, line_key, next, &marker, &ext), 0);
}

// A part whose line has gone ends the run, as failed.
TEST(OriginalLines, APartWhoseLineHasGoneEndsTheRunFailed) {
  // A second part of original line 3, in part order ORD1/9, whose line is not on file.
  fixture::RunCompany company(original_orders() + R"(row
  0 "ORD1/9       1"
  16 "ORD1         3"
  32 "ORD1      S1        "
)",
                              "orig_sum_gone", {"DA0282"}, "<ENTER>\n");
  // The call ends the process, so it runs in a child of the test; a normal return would fail the
  // expectation. The empty pattern accepts whatever the child writes to stderr.
  EXPECT_EXIT(
      {
        OriginalLineHandles h;
        opdet_rec line{};
        opdet_xstruct ext{};
        char line_key[15];
        char next[15];
        char marker = 'x';
        orig_line_sum("ORD1         3", h.links, h.lines, &line, line_key, next, &marker, &ext);
      },
      ::testing::ExitedWithCode(exit_status::failed), "");
  // The message carries the key of the line that is gone, which is the part's key and not that of
  // the original line asked for.
  EXPECT_NE(company.capture().find("ORD1/9       1"), std::string::npos) << company.capture();
}

TEST(OriginalLines, PartsAreCountedPerOriginalLine) {
  fixture::RunCompany company(original_orders(), "orig_counts", {"DA0282"});
  OriginalLineHandles h;
  EXPECT_EQ(orig_line_part_count(h.links, "ORD1         1"), 2);
  EXPECT_EQ(orig_line_part_count(h.links, "ORD1         3"), 1);
  // An original line without rows still counts as 1, so this count cannot tell a missing line from
  // an unsplit one.
  EXPECT_EQ(orig_line_part_count(h.links, "ORD1         9"), 1);
  EXPECT_EQ(orig_line_count(h.links, "ORD1"), 3);
  // A part number answers for the whole original order: ORD1/1 gives the three lines of ORD1, not
  // the lines of the part.
  EXPECT_EQ(orig_line_count(h.links, "ORD1/1"), 3);
  EXPECT_EQ(orig_line_is_split(h.links, "ORD1/1       1"), -1);
  EXPECT_EQ(orig_line_is_split(h.links, "ORD1         3"), 0);
}

TEST(OriginalLines, ASplitLineKeepsItsWarehouseAndProduct) {
  fixture::RunCompany company(original_orders(), "orig_amend", {"DA0282"});
  company.script("<ENTER>\n");
  OriginalLineHandles h;
  struct Case {
    const char* line_key;
    const char* product;
    int answer, changed;
  };
  const Case cases[] = {
      {"ORD1         1", "WIDGET", -1, 0},
      {"ORD1         1", "SPROCKET", 0, 0},  // split: "oo_no_amend_m"
      {"ORD1         3", "SPROCKET", -1, -1},
      {"ORD1         8", "WIDGET", 0, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.line_key) + " " + t.product);
    // Neither 0 nor -1, so a call that leaves the flag unset fails, on the refused cases too.
    int changed = 5;
    EXPECT_EQ(orig_line_amend_check(h.links, h.lines, t.line_key, "W1", t.product, &changed), t.answer);
    EXPECT_EQ(changed, t.changed);
  }
  EXPECT_NE(company.capture().find("Line ORD1         1 is split over part orders"), std::string::npos);
}

TEST(OriginalLines, NextFreeLineOfTheOriginalOrder) {
  fixture::RunCompany company(original_orders() + R"(
row
  0 "FULL         1"
  16 "FULL      9999"
  32 "FULL                "
)", "orig_next", {"DA0282"});
  company.script("<ENTER>\n");
  OriginalLineHandles h;
  char key[15] = {};
  EXPECT_EQ(next_orig_line_key(h.links, "ORD1/1       1", key), -1);
  EXPECT_STREQ(key, "ORD1         4");
  // The line number fills the last four characters of the key, so nothing can follow 9999.
  EXPECT_EQ(next_orig_line_key(h.links, "FULL         1", key), 0);
  EXPECT_NE(company.capture().find("No line number is left in the original order"), std::string::npos);
  EXPECT_EQ(next_orig_line_key(h.links, "NONE         1", key), 0);
}

TEST(OriginalLines, ADeletedLineLeavesACommentLinkedToItsOriginalOrder) {
  fixture::RunCompany company(original_orders(), "orig_deleted", {"DA0282"});
  OriginalLineHandles h;
  opdet_rec line{};
  ASSERT_EQ(orig_deleted_comment_line("ORD1         5", h.links, h.lines, -1, &line), -1);
  EXPECT_EQ(line.line_type[0], 'C');
  opdet_rec stored{};
  char key[121] = "ORD1         5";
  ASSERT_TRUE(FileRead(opdet_file, 1, "D", 1, key, 0, &stored, 0));
  EXPECT_STREQ(stored.warehouse, "dx");
  EXPECT_EQ(std::string(stored.description2).substr(0, 22), "*** Line deleted ***  ");
  char link[21];
  // The 0 means that the line belongs to no section, not that its row is missing: the link text is
  // filled in all the same, with the ten section characters blank.
  EXPECT_EQ(orig_link_of_line(h.links, "ORD1         5", link), 0);
  EXPECT_STREQ(link, "ORD1                ");
  char original[21] = "ORD1         5";
  oporigx_rec row{};
  // Key 2 finds the row too, so number 5 stays occupied in the original order.
  EXPECT_EQ(origx_read(origx_type::exact_by, 2, h.links, original, &row), -1);
}
