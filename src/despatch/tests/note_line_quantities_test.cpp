// The quantity texts of a despatch note line: what is still to follow in
// the list and single-order modes, value-only units, the selling unit and
// the alternative unit of a line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/despatch/notes/note_lines.h"
#include "src/despatch/notes/note_run.h"

namespace {

// Builds a product line without running the print: the picked quantity goes into qty_allocated,
// and the tests then call convert_quantity on the result directly.
note_run line_run(int mode, const char* unit, double ordered, double picked, double despatched) {
  note_run run;
  run.print_mode = mode;
  run.qty_decimals = 2;
  // The doubled percent sign leaves a format string in the field, "%-20.2f", for a later print.
  // The two formats differ in decimals so that a test can tell which one a text was made with.
  std::snprintf(run.qty_format, sizeof run.qty_format, "%%-20.2f");
  std::snprintf(run.line_format, sizeof run.line_format, "%%-20.0f");
  run.line.line_type[0] = 'P';
  std::snprintf(run.line.unit, sizeof run.line.unit, "%s", unit);
  run.line.qty_ordered = ordered;
  run.line.qty_allocated = picked;
  run.line.qty_despatched = despatched;
  return run;
}

// Pads to the 20 columns of both formats, since the texts are compared with their trailing blanks.
std::string left20(const char* text) {
  char out[32];
  std::snprintf(out, sizeof out, "%-20s", text);
  return out;
}

// Modes 2 and 5 take off both the picked and the despatched, 10 - 4 - 3 = 3; mode 1 takes off only
// the despatched, 10 - 3 = 7. Where that goes negative, as in 10 - 9 - 3 or 5 - 8, the text is 0.
TEST(NoteLineQuantities, WhatFollowsDependsOnTheModeAndNeverGoesBelowNought) {
  const struct {
    int mode;
    double ordered, picked, despatched;
    const char* back_order;
    const char* quantity;
  } cases[] = {{2, 10, 4, 3, "3", "4"},   {5, 10, 4, 3, "3", "4"}, {1, 10, 4, 3, "7", "4"},
               {2, 10, 9, 3, "0", "9"},   {1, 5, 0, 8, "0", "0"}};
  for (const auto& c : cases) {
    note_run run = line_run(c.mode, "EA", c.ordered, c.picked, c.despatched);
    convert_quantity(run);
    EXPECT_EQ(run.texts.back_order, left20(c.back_order)) << c.mode << " " << c.picked;
    EXPECT_EQ(run.texts.quantity, left20(c.quantity)) << c.mode << " " << c.picked;
    EXPECT_EQ(run.texts.ordered, left20(std::to_string(static_cast<int>(c.ordered)).c_str()));
  }
}

TEST(NoteLineQuantities, AValueOnlyLineShowsNoQuantity) {
  note_run run = line_run(2, "*value", 10, 4, 3);
  // Filled beforehand so that the test fails if the old text is merely left standing instead of
  // cleared.
  run.texts.ordered = "left over";
  convert_quantity(run);
  EXPECT_EQ(run.texts.ordered, "");
  EXPECT_EQ(run.texts.back_order, "");
  EXPECT_EQ(run.texts.quantity, "");
}

// 25 / 12 = 2.083 and 13 / 12 = 1.083 would give 2.08 and 1.08 if rounded to nearest.
TEST(NoteLineQuantities, SellingUnitsRoundUpToTheSystemDecimals) {
  note_run run = line_run(2, "EA", 25, 12, 0);
  run.multi_unit = -1;
  run.alt_unit = true;
  run.stock.selling_factor = 12;
  convert_quantity(run);
  EXPECT_EQ(run.texts.ordered, left20("2.09"));
  EXPECT_EQ(run.texts.back_order, left20("1.09"));  // 13 still to follow
  EXPECT_EQ(run.texts.quantity, left20("1"));       // the picked 12 with the line's own decimals
}

TEST(NoteLineQuantities, TheAlternativeUnitShowsTheLinesOwnFigures) {
  note_run run = line_run(2, "BOX", 24, 12, 0);
  run.multi_unit = 1;
  run.alt_unit = true;
  // These differ from the stock figures 24 and 12, so the texts show which pair was used.
  run.line.unit_qty_ordered = 2;
  run.line.unit_qty_allocated = 1;
  convert_quantity(run);
  EXPECT_EQ(run.texts.ordered, left20("2"));
  EXPECT_EQ(run.texts.back_order, left20("1"));
  EXPECT_EQ(run.texts.quantity, left20("1"));
  EXPECT_EQ(run.bolla_total, 12);  // the product quantity of the document, in stock units
}

}  // namespace
