// The charge lines of ship notes under discount schemes (DA0514 with
// DA0864): the run's charge class, blocks printed through the charge-line
// printer, and the order's charge lines after its lines.
#pragma once

#include <string>

struct note_run;

// On a ship note with DA0514 and DA0864, the run's class list holding
// "DISC" and the charge-line printer reset; nothing otherwise.
void note_charges_start(note_run& run);
// The printer's held layout released and the class list freed.
void note_charges_end(note_run& run);
// Whether the run prints its ship note through the charge-line printer.
bool note_charges_on(const note_run& run);

// Prints the block of the form with the fields bound so far; through the
// charge-line printer for the entity (order number or line key) when the
// run's ship note takes charges, plainly otherwise. The print status.
int print_note_block(note_run& run, const char* form, const char* block, const std::string& entity);

// Before an order prints: its flagged discount rows loaded and taken out
// of the charge repository, its line totals and its charge list made, so
// that the discounts split over its lines print with them. Nothing for an
// invoiced order, or when the repository cannot be read; a flagged row that
// cannot be taken out (held by another user, a failed delete) ends the run
// as a storage failure.
void note_order_charges_start(note_run& run);
// The current line's share of the order's charges (not for comments or
// lines that take no discount): split discounts come off its prices and
// the share off its value.
void note_line_charges(note_run& run);
// After the order's tail: the line rows of the split removed, the order's
// rows stored again, the apportionment ended and the lists freed; a row
// that cannot be removed or stored again ends the run as a storage failure.
void note_order_charges_end(note_run& run);

// After a ship note's tail: the charge subtotal sections of the detail form
// for the order, with no fields of the note's own.
void print_order_charge_subtotals(note_run& run);
// The order's charge lines (the charge detail sections of the detail form),
// the page broken while it is full; nothing for an invoiced order.
void print_order_charge_lines(note_run& run);
// The charge lines of an order line (its line key), after its detail block.
void print_line_charge_lines(note_run& run, const std::string& line_key);
