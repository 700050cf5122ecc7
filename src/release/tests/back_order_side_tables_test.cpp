// The rows a back order takes over: notes renumbered from 1, template links
// beyond those that stay moved with their templates, discount shares split.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/common/lines/line_texts.h"
#include "src/common/xtext/xtext_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/charges/section_charges.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/release/backorders/back_order_side_tables.h"
#include "tools/run_company.h"

namespace {

// Notes of ORD1 numbered 2, 5, 9 and of line ORD1/1 numbered 4, 7; a note of
// ORD10 that must not be copied; five templates on line ORD1/1; discount
// shares of lines 1 and 2.
constexpr const char* side_tables = R"(
system FAFILESDD "fa/"
table ophtxt.m
row
0 "      ORD1  2"
18 "first"
row
0 "      ORD1  5"
18 "second"
row
0 "      ORD1  9"
18 "third"
row
0 "     ORD10  1"
18 "other order"
table opxtxt.m
row
0 "ORD1         1  4"
22 "line first"
row
0 "ORD1         1  7"
22 "line second"
table opdettp.m
row
0 "ORD1         1T00001  "
row
0 "ORD1         1T00002  "
row
0 "ORD1         1T00003  "
row
0 "ORD1         1T00004  "
row
0 "ORD1         1T00005  "
table fatemp.m
row
0 "T00004    "
10 "   1"
18 "ORD1"
row
0 "T00005    "
10 "   1"
18 "ORD1"
table opheadsc.m
row
0 "DS01ORD1         100001"
24 60.0
row
0 "DS01ORD1         200001"
24 40.0
)";

template <class Row>
bool read_row(int file, const std::string& key_text, Row* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  return FileRead(file, 1, "D", 1, key, 0, row, 0) != 0;
}

}  // namespace

TEST(BackOrderSideTables, NotesAreCopiedNumberedFromOne) {
  fixture::RunCompany company(side_tables, "bo_notes");
  // The order's texts are keyed by the order number right-aligned, as
  // order entry stores them; the creation hands the numbers blank-padded.
  EXPECT_EQ(copy_order_notes("ORD1/1    ", "ORD1      "), 3);
  const char* texts[] = {"first", "second", "third"};
  for (int n = 1; n <= 3; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "%10s%3d", "ORD1/1", n);
    order_text_rec row{};
    ASSERT_TRUE(read_row(ophtxt_file, key, &row)) << n;
    EXPECT_STREQ(row.text, texts[n - 1]);
  }
  order_text_rec row{};
  EXPECT_FALSE(read_row(ophtxt_file, "    ORD1/1  4", &row));
  EXPECT_TRUE(read_row(ophtxt_file, "      ORD1  2", &row)) << "the source keeps its notes";

  EXPECT_EQ(copy_line_notes("ORD1/1       1", "ORD1         1"), 2);
  opxtxt_rec line_note{};
  ASSERT_TRUE(read_row(opxtxt_file, "ORD1/1       1  2", &line_note));
  EXPECT_STREQ(line_note.text, "line second");
}

TEST(BackOrderSideTables, TemplatesBeyondThoseKeptMove) {
  {
    fixture::RunCompany company(side_tables, "bo_templates_none");
    EXPECT_EQ(copy_line_templates("ORD1         1", 5, 5, "ORD1/1       1"), 0);
    opdettp_rec link{};
    EXPECT_TRUE(read_row(opdettp_file, "ORD1         1T00005  ", &link));
  }
  fixture::RunCompany company(side_tables, "bo_templates");
  EXPECT_EQ(copy_line_templates("ORD1         1", 3, 5, "ORD1/1       1"), 2);
  opdettp_rec link{};
  EXPECT_TRUE(read_row(opdettp_file, "ORD1         1T00003  ", &link));
  for (const char* code : {"T00004  ", "T00005  "}) {
    EXPECT_FALSE(read_row(opdettp_file, std::string("ORD1         1") + code, &link)) << code;
    EXPECT_TRUE(read_row(opdettp_file, std::string("ORD1/1       1") + code, &link)) << code;
    fatemp_rec templ{};
    ASSERT_TRUE(read_row(fatemp_file, std::string(code) + "  ", &templ)) << code;
    EXPECT_EQ(std::string(templ.order_no, 10), "ORD1/1    ");
  }
}

TEST(BackOrderSideTables, DiscountSharesSetOrSplit) {
  fixture::RunCompany company(side_tables, "bo_shares");
  // The whole amount again: the row keeps it as its amount, nothing is split.
  line_discount_share("ORD1         1", "ORD1/1", 60.0, 0, 1);
  // Part of it: the moved amount is recorded and the back order gets a row.
  line_discount_share("ORD1         2", "ORD1/1", 15.0, 0, 1);
  opheadsc_rec row{};
  ASSERT_TRUE(read_row(opheadsc_file, "DS01ORD1         100001", &row));
  EXPECT_EQ(row.line_value, 60.0);
  EXPECT_EQ(row.moved_value, 0.0);
  EXPECT_FALSE(read_row(opheadsc_file, "DS01ORD1/1       100001", &row));
  ASSERT_TRUE(read_row(opheadsc_file, "DS01ORD1         200001", &row));
  EXPECT_EQ(row.line_value, 40.0);
  EXPECT_EQ(row.moved_value, 15.0);
  ASSERT_TRUE(read_row(opheadsc_file, "DS01ORD1/1       200001", &row));
  EXPECT_EQ(row.line_value, 0.0);
  EXPECT_EQ(row.moved_value, 0.0);
}
