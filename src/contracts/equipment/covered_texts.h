// The numbers and dates of a covered-equipment row as the form
// "enter_covered_equip" edits them.
#pragma once

#include "src/contracts/records/display_texts.h"
#include "src/contracts/tables/contract_rows.h"

struct covered_equipment_texts {
  char coverage_start[9];
  char coverage_end[9];
  char discount_percent[21];
  period_texts buy_period;
  char buy_usage[21];
  period_texts price_term;
  char number_of_periods[21];
  char minimum_quantity[21];
  char maximum_quantity[21];
};

// The texts of the row (for a new row the unit texts stay as they are);
// zero counts and quantities show blank, a zero discount unless its blank
// flag is "N".
void covered_equipment_display(const rbcoveq_rec* row, covered_equipment_texts* texts, int new_row);
