// Planned texts carried to the orders raised from them: moved, with the
// bytes that are not carried over left blank; a text already stored under
// the order's key keeps the planned text in place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/raising/planned_texts.h"
#include "src/purchasing/po_line_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

constexpr const char* kPlannedTextsCompany = R"(
system MRFILESDD "mr/"
table mrmrtext.m
row
  key "P01P1                        000001"
  line_1 "Deliver to gate 4"
  short_text "URG"
  number 7
  360 "not carried"
row
  key "P01P2                        000002"
  line_1 "Planned text kept"
table mrpotext.m
row
  key "000001       2"
  line_1 "Already there"
table mrwotext.m
)";

// The key is laid over 35 blanks without its terminator, so a shorter key would stay blank-padded
// as stored keys are. The rest of the record is zero.
mr_planned_record planned_texts_record(const char* key) {
  mr_planned_record record{};
  std::memset(&record, ' ', 35);
  std::memcpy(&record, key, std::strlen(key));
  return record;
}

// The order number and line number are copied as one text to the start of the row, the same 14
// characters under which the text is stored.
podet_rec planned_texts_line(const char* key) {
  podet_rec line{};
  std::memcpy(&line, key, std::strlen(key));
  return line;
}

std::vector<mr_text_rec> planned_texts_rows(int file) {
  std::vector<mr_text_rec> rows;
  char key[121] = {};
  mr_text_rec row;
  for (const char* mode = "F"; FileRead(file, 1, mode, 1, key, 0, &row, 0); mode = "N") rows.push_back(row);
  return rows;
}

TEST(PlannedTexts, MovedToTheOrderLineOrKeptWhenTheLineHasOne) {
  const fixture::RunCompany company(kPlannedTextsCompany, "planned_texts");
  const mr_planned_record first = planned_texts_record("P01P1                        000001");
  const podet_rec line_one = planned_texts_line("000001       1");
  EXPECT_TRUE(mr_copy_text_to_po(&first, &line_one));
  const mr_planned_record second = planned_texts_record("P01P2                        000002");
  const podet_rec line_two = planned_texts_line("000001       2");
  // Finding a text already under the key counts as success too, although nothing is moved.
  EXPECT_TRUE(mr_copy_text_to_po(&second, &line_two));
  const mr_planned_record none = planned_texts_record("P01P3                        000003");
  // No planned text has this key. That is no failure either, and the works order table is checked
  // below to have stayed empty.
  EXPECT_TRUE(mr_copy_text_to_wo(&none, "000009"));

  const std::vector<mr_text_rec> moved = planned_texts_rows(mrpotext_file);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(std::string(moved[0].key, 14), "000001       1");
  EXPECT_EQ(field_text(moved[0].lines[0], 61), "Deliver to gate 4");
  EXPECT_EQ(field_text(moved[0].short_text, 7), "URG");
  EXPECT_EQ(moved[0].number, 7);
  // The fixture puts "not carried" at byte 360, inside these 100 bytes that begin at 352, so
  // blanks here show that it was dropped.
  EXPECT_EQ(std::string(moved[0].unused_352, sizeof moved[0].unused_352), std::string(100, ' '));
  EXPECT_EQ(field_text(moved[1].lines[0], 61), "Already there") << "the stored text is not replaced";

  const std::vector<mr_text_rec> left = planned_texts_rows(mrmrtext_file);
  ASSERT_EQ(left.size(), 1u) << "the moved text is erased";
  EXPECT_EQ(field_text(left[0].lines[0], 61), "Planned text kept");
  EXPECT_TRUE(planned_texts_rows(mrwotext_file).empty());
}

TEST(PlannedTexts, MovedToTheWorksOrder) {
  const fixture::RunCompany company(kPlannedTextsCompany, "planned_texts_wo");
  const mr_planned_record first = planned_texts_record("P01P1                        000001");
  // The copy runs within a transaction that the caller opened, and must leave it open for the
  // commit below to succeed.
  ASSERT_TRUE(dbi_beginx() >= 0);
  EXPECT_TRUE(mr_copy_text_to_wo(&first, "000042"));
  ASSERT_TRUE(dbi_commitx() >= 0) << "inside the caller's transaction";
  const std::vector<mr_text_rec> moved = planned_texts_rows(mrwotext_file);
  ASSERT_EQ(moved.size(), 1u);
  // A works order text is keyed by the order number alone, with no line number.
  EXPECT_EQ(field_text(moved[0].key, 36), "000042");
  EXPECT_EQ(planned_texts_rows(mrmrtext_file).size(), 1u);
}

// A planned text another user holds for a moment is waited for, then moved.
TEST(PlannedTexts, AHeldPlannedTextIsWaitedForThenMoved) {
  const fixture::RunCompany company(kPlannedTextsCompany, "planned_texts_held");
  const char* key = "P01P1                        000001";
  const mr_planned_record first = planned_texts_record(key);
  const podet_rec line = planned_texts_line("000001       1");
  // The copy starts while the row is held. If it gave up on the held row, either its result or the
  // row counts below would show it.
  fixture::while_row_held_for(company.file("mr/mrmrtext.m"), key, 300,
                              [&] { EXPECT_TRUE(mr_copy_text_to_po(&first, &line)); });
  const std::vector<mr_text_rec> moved = planned_texts_rows(mrpotext_file);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(std::string(moved[0].key, 14), "000001       1");
  EXPECT_EQ(planned_texts_rows(mrmrtext_file).size(), 1u) << "the moved text is erased";
}

}  // namespace
