// The order lines of a despatch or ship note: each line's quantities and
// fields, its detail blocks, and the walk over the order's lines.
#pragma once

struct note_run;
struct note_line_texts;

// Prints the detail entries of every line of the order in run.header:
// stock lines ("P", "B", "b") consolidated or by batch, service lines
// ("S"), and comment lines ("C") meant for despatch documents.
// The product labels of its stock lines are kept in run.labels, to be
// printed by print_order_labels.
void print_order_lines(note_run& run);

// Prints the product labels kept for the order, in the order of its lines,
// asking the count of each set whose line holds none, and empties the list.
// Called with no transaction open: the operator may be asked.
void print_order_labels(note_run& run);

// The quantity texts of the current line: ordered, still to follow (less
// what is picked now in the picking-list modes; never below 0), the
// original and the despatched quantity, in the selling unit (selling-unit
// mode, rounded up to the system decimals), in the line's alternative unit
// (multiple-unit mode) or as they stand; a value-only unit ("*...") shows
// none. Adds a product line's quantity to the document's quantity total.
void convert_quantity(note_run& run);

// Declares the current line's detail fields after the header fields.
void set_all_fields(note_run& run);

// Formats the current stock line's figures for its detail block (weights,
// prices and values, local-currency values), adds its values to the
// document totals and prints the block, then the product's technical text
// pages of the run's page list ("pagedef"; none when it is empty, nor for
// a service line).
void format_line(note_run& run);

// Prints the detail block of the current line (by line type and bundle
// marker) with the header fields and the line's fields, then with DA0720
// the line's extra texts for despatch documents.
void print_line_detail(note_run& run);

// Whether a pick or memo row's warehouse and product are the current
// line's.
bool same_stock(const note_run& run, const char* warehouse, const char* product);
// Empties the batch fields of a detail line: bin, batch, expiry, lot,
// serial number and certificate.
void clear_batch_texts(note_line_texts& t);

// Adds the weight, packages and (DA0349) volume of a quantity of the
// current line to the document totals.
void add_line_totals(note_run& run, double quantity);

// The line's picking-list rows (by the line's key, rows marked "X" passed
// over) and its despatch memo rows (of the run's despatch number, every
// one when it is negative) into run.pick and run.memo: the read status,
// -10 at a row of another line.
int first_pick(note_run& run);
int next_pick(note_run& run);
int first_memo(note_run& run);
int next_memo(note_run& run);
