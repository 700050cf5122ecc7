// Split mode of back-order creation: the allocated lines of an order that
// goes out in parts move to a part order, through the despatch-group run's
// work file or through the order's releasable sections.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_status.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/release/backorders/back_order_create.h"
#include "src/release/backorders/back_order_split.h"
#include "src/release/despatch_groups/despatch_group_run.h"
#include "src/release/despatch_groups/despatch_group_tables.h"
#include "src/release/tests/despatch_group_fixture.h"
#include "tools/run_company.h"

using namespace despatch_fixture;

namespace {

// Order 100 awaiting despatch. Section SEC1 holds line 1 (4 of 4
// allocated), line 2 (6 of 10) and line 3 (nothing allocated); line 4 (3 of
// 3) is in section SEC2; line 5 is a comment of SEC1. extra_lines follow
// the order's lines.
std::string split_order(const std::string& extra_lines = "") {
  return std::string(R"(
system WORKDD "work/"
system OPBKORDLIM "9"
table slcust.m
table ophead.m
row
order_no "100"
status "5"
table opdet.m
row
order_no "100"
lineno "   1"
16 "P"
78 " "
202 4.0
210 4.0
507 4.0
515 4.0
row
order_no "100"
lineno "   2"
16 "P"
78 " "
202 10.0
210 6.0
507 10.0
515 6.0
row
order_no "100"
lineno "   3"
16 "P"
78 "B"
202 5.0
507 5.0
row
order_no "100"
lineno "   4"
16 "P"
78 " "
202 3.0
210 3.0
507 3.0
515 3.0
row
order_no "100"
lineno "   5"
16 "C"
)") + extra_lines + R"(
table oporigx.m
row
0 "100          1"
16 "100          1"
32 "100       SEC1      "
row
0 "100          2"
16 "100          2"
32 "100       SEC1      "
row
0 "100          3"
16 "100          3"
32 "100       SEC1      "
row
0 "100          4"
16 "100          4"
32 "100       SEC2      "
row
0 "100          5"
16 "100          5"
32 "100       SEC1      "
table opsect.m
row
order_no "100"
section "SEC1"
row
order_no "100"
section "SEC2"
table opdesp.m
table opdespd.m
table opdespo.m
)";
}

bool read_header(const char* number, ophead_rec* header) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  return FileRead(ophead_file, 1, "D", 1, key, 0, header, 0) == 1;
}

// "ordered/allocated/status" of the line, or "-" when it is not there.
std::string line_state(const char* order, int line_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4d", order, line_no);
  opdet_rec line{};
  if (FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0) != 1) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%g/%g/%c", line.qty_ordered, line.qty_allocated, line.order_line_status[0]);
  return text;
}

// The original line and section of the line's cross reference, or "-".
std::string link_of(const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key);
  oporigx_rec link{};
  if (origx_read(origx_type::exact, 1, FileHandle(oporigx_file, 1), key, &link) != -1) return "-";
  return std::string(link.original_line) + "|" + link.original_section;
}

char section_status_of(const char* code) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", section_key("100", code).c_str());
  opsect_rec section{};
  return opsect_read(1, 1, FileHandle(opsect_file, 1), key, &section) == -1 ? section.status[0] : '?';
}

// Runs group 000001 holding the section entry of SEC1: the group status.
char run_section_group(const fixture::RunCompany& company) {
  add_entry(entry("000001", "100", "SEC1", 'S'));
  char status[2] = {};
  EXPECT_EQ(despatch_group_backorders("000001", FileHandle(opdespd_file, update), FileHandle(opdespo_file, update),
                                      FileHandle(opdet_file, update), status),
            -1);
  for (const auto& file : std::filesystem::directory_iterator(company.file("work")))
    EXPECT_FALSE(holds(file.path().filename().string(), "g.t")) << file.path();
  return status[0];
}

}  // namespace

TEST(BackOrderSplit, GroupRunMovesTheCoveredAllocatedLinesToAPartOrder) {
  fixture::RunCompany company(split_order(), "split_group", {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(5));
  EXPECT_EQ(run_section_group(company), 'A');  // the source stays awaiting despatch

  opdespo_rec row{};
  ASSERT_TRUE(read_order_row("000001", "100", &row));
  EXPECT_STREQ(row.group_order, "100/1     ");
  ophead_rec part{}, source{};
  ASSERT_TRUE(read_header("100/1", &part));
  EXPECT_EQ(part.status[0], '5');
  EXPECT_EQ(part.orig_order_status[0], 'B');
  EXPECT_STREQ(part.orig_order_no, "100       ");
  ASSERT_TRUE(read_header("100", &source));
  EXPECT_EQ(source.status[0], '5');
  EXPECT_STREQ(source.back_order_no, "100/1     ");

  // Exactly the covered lines with an allocation moved: line 1 whole, line 2
  // its allocated 6; line 3 (nothing allocated) and line 4 (not covered) stay.
  const struct {
    const char* order;
    int line;
    const char* state;
  } lines[] = {
      {"100", 1, "-"},          {"100/1", 1, "4/4/ "}, {"100", 2, "4/0/B"}, {"100/1", 2, "6/6/ "},
      {"100", 3, "5/0/B"},      {"100/1", 3, "-"},     {"100", 4, "3/3/ "}, {"100/1", 4, "-"},
      {"100", 5, "0/0/\0"},     {"100/1", 5, "0/0/\0"},  // the section's comment is copied
      {"100", 6, "-"},                                     // no "back order to follow" comment
  };
  for (const auto& l : lines) EXPECT_EQ(line_state(l.order, l.line), std::string(l.state)) << l.order << l.line;

  // The moved line's cross reference went with it; the part line of line 2
  // has one of its own; both keep the original line and section.
  EXPECT_EQ(link_of("100          1"), "-");
  EXPECT_EQ(link_of("100/1        1"), "100          1|100       SEC1      ");
  EXPECT_EQ(link_of("100          2"), "100          2|100       SEC1      ");
  EXPECT_EQ(link_of("100/1        2"), "100          2|100       SEC1      ");
  EXPECT_EQ(section_status_of("SEC1"), 'B');
}

TEST(BackOrderSplit, ALineThatCannotBeWrittenRollsTheWholeSplitBack) {
  // A stray line already holds the part order's line 2.
  fixture::RunCompany company(split_order("row\norder_no \"100/1\"\nlineno \"   2\"\n16 \"C\"\n"),
                              "split_rollback", {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(5));
  run_section_group(company);

  opdespo_rec row{};
  EXPECT_FALSE(read_order_row("000001", "100", &row));
  ophead_rec header{};
  EXPECT_FALSE(read_header("100/1", &header));
  ASSERT_TRUE(read_header("100", &header));
  EXPECT_STREQ(header.back_order_no, "");
  EXPECT_EQ(line_state("100", 1), "4/4/ ");
  EXPECT_EQ(line_state("100", 2), "10/6/ ");
  EXPECT_EQ(line_state("100/1", 1), "-");
  EXPECT_EQ(link_of("100          1"), "100          1|100       SEC1      ");
  EXPECT_EQ(link_of("100/1        1"), "-");
}

TEST(BackOrderSplit, AGroupCoveringNothingAllocatedMakesNoPartOrder) {
  // Order 200: line 1 allocated (no section) is not on the group; the group
  // covers section SEC9, whose only line has nothing allocated.
  fixture::RunCompany company(R"(
system WORKDD "work/"
system OPBKORDLIM "9"
table ophead.m
row
order_no "200"
status "5"
table opdet.m
row
order_no "200"
lineno "   1"
16 "P"
202 4.0
210 4.0
row
order_no "200"
lineno "   2"
16 "P"
78 "B"
202 5.0
table oporigx.m
row
0 "200          1"
16 "200          1"
32 "200                 "
row
0 "200          2"
16 "200          2"
32 "200       SEC9      "
table opsect.m
row
order_no "200"
section "SEC9"
table opdesp.m
table opdespd.m
table opdespo.m
)",
                              "split_nothing", {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  company.script(enters(5));
  add_entry(entry("000001", "200", "SEC9", 'S'));
  char status[2] = {};
  EXPECT_EQ(despatch_group_backorders("000001", FileHandle(opdespd_file, update), FileHandle(opdespo_file, update),
                                      FileHandle(opdet_file, update), status),
            -1);
  EXPECT_TRUE(holds(company.capture(), "Order 200 has no allocated line")) << company.capture();
  opdespo_rec row{};
  EXPECT_FALSE(read_order_row("000001", "200", &row));
  ophead_rec header{};
  EXPECT_FALSE(read_header("200/1", &header));
  EXPECT_EQ(line_state("200", 1), "4/4/\0");
  EXPECT_EQ(line_state("200", 2), "5/0/B");
}

TEST(BackOrderSplit, ReleasableLinesAndOpenOrders) {
  fixture::RunCompany company(split_order(), "split_releasable", {"DA0282", "DA0277"});
  setapp("op", "order_entry", 0);
  company.script(enters(5));
  const int links = FileHandle(oporigx_file, update);
  const struct {
    int line;
    int releasable;
  } cases[] = {
      {1, 0},   // allocated, but SEC1 holds lines allocated in part
      {3, 0},   // nothing allocated
      {4, -1},  // SEC2 is fully allocated
  };
  for (const auto& c : cases) {
    opdet_rec line{};
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s%4d", "100", c.line);
    ASSERT_EQ(FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0), 1);
    char text[21];
    EXPECT_EQ(line_section_releasable(links, line, text), c.releasable) << c.line;
    EXPECT_EQ(std::string(text, 4), "100 ") << c.line;
  }
  EXPECT_EQ(order_has_open_orig_line(links, "100"), -1);
  EXPECT_EQ(order_has_open_orig_line(links, "NOORDER"), 0);
}

TEST(BackOrderSplit, OrderEntrySplitTakesTheLinesOfReleasableSections) {
  fixture::RunCompany company(split_order(), "split_entry", {"DA0282", "DA0277"});
  setapp("op", "order_entry", 0);
  company.script(enters(5));
  char key[121] = "100       ";
  ophead_rec header{};
  const int ophead = FileHandle(ophead_file, update);
  ASSERT_GE(ARead(ophead, readmode::exact, key, 1, lockflag::lock, &header, sizeof header), 0);
  char work_text[128] = "";
  double moved = 0;
  EXPECT_EQ(create_back_order(&header, ophead, FileHandle(opdet_file, update), 2, 1, &moved, 0, nullptr, 0, 0, nullptr,
                              1, nullptr, nullptr, -1, FileHandle(oporigx_file, update),
                              FileHandle(opsect_file, update), work_text),
            -1);
  EXPECT_STREQ(work_text, "100/1");
  EXPECT_TRUE(holds(company.capture(), "Part order 100/1 created"));
  // Only line 4's section is fully allocated; the comment of SEC1 is copied.
  EXPECT_EQ(line_state("100/1", 4), "3/3/ ");
  EXPECT_EQ(line_state("100", 4), "-");
  EXPECT_EQ(line_state("100/1", 1), "-");
  EXPECT_EQ(line_state("100", 1), "4/4/ ");
  EXPECT_EQ(link_of("100/1        4"), "100          4|100       SEC2      ");

  // Nothing left to go: "no_ood_lines", and the work text is emptied.
  std::snprintf(key, sizeof key, "%s", "100       ");
  ASSERT_GE(ARead(ophead, readmode::exact, key, 1, lockflag::lock, &header, sizeof header), 0);
  std::snprintf(work_text, sizeof work_text, "x");
  company.script(enters(5));
  EXPECT_EQ(create_back_order(&header, ophead, FileHandle(opdet_file, update), 2, 1, &moved, 0, nullptr, 0, 0, nullptr,
                              1, nullptr, nullptr, -1, FileHandle(oporigx_file, update),
                              FileHandle(opsect_file, update), work_text),
            0);
  EXPECT_STREQ(work_text, "");
  EXPECT_TRUE(holds(company.capture(), "Order 100 has no allocated line"));
}
