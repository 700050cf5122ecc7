// The distribution-unit quantities of a note's detail line (DA0743).
#pragma once

struct note_run;
struct note_fields;

// Which of the distribution-unit quantity field groups a detail print form
// has: the despatch quantities ("distribtn_unit_qty_1".."5") and the ordered
// quantities ("distrbtn_unit_oqty_1".."5"); each group is known by the first
// of its fields the form has.
struct distribution_field_groups {
  bool quantity = false;
  bool ordered = false;
};
distribution_field_groups distribution_field_presence(const char* detail_form);

// With DA0743, the line's despatch and ordered quantities in each of the
// company's five distribution units ("OPCOMUNIT1".."5", checked against the
// unit table once per company) on the detail form's fields: a unit that is
// set and whose quantity is not 0 prints it in its decimals, "%-20.*f".
void distribution_unit_fields(note_run& run, note_fields& fields);
