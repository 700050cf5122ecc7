// The consumer-unit and distribution-unit figures of a note's detail line
// and the distribution-unit totals of its tail (DA0743).
#pragma once

struct note_run;
class note_fields;

// Which of the unit field groups a detail print form has, each known by the
// first of its fields the form has: the despatch quantities
// ("distribtn_unit_qty_1".."5"), the ordered quantities
// ("distrbtn_unit_oqty_1".."5"), the consumer-unit figures and the
// stock-unit figures.
struct distribution_field_groups {
  bool quantity = false;
  bool ordered = false;
  bool consumer = false;
  bool stock = false;
};
distribution_field_groups distribution_field_presence(const char* detail_form);

// With DA0743, a stock line's unit codes (despatch, stock, selling and
// consumer unit, the company's five distribution units "OPCOMUNIT1".."5",
// checked against the unit table once per company) and, for the groups the
// detail form has, its figures: the quantity and prices in the consumer
// unit, the factors of the consumer and stock units to each distribution
// unit, the ordered quantity in the stock unit, and the despatch and
// ordered quantities in each distribution unit (a unit that is set and
// whose quantity is not 0 prints it in its decimals, "%-20.*f"). Declares
// only (a block printed again after a page break declares again).
void distribution_unit_fields(note_run& run, note_fields& fields);

// With DA0743 and despatch quantity fields on the detail form, adds the
// current stock line's despatch quantity in each distribution unit to the
// document's totals; once per detail line, before it prints.
void add_distribution_totals(note_run& run);

// With DA0743, the tail's distribution units and the document's totals in
// each, in the unit's decimals; a unit without code gives empty texts.
void distribution_unit_totals(const note_run& run, note_fields& fields);
