// The row of the picking-list table oppick.m (pick_row_table.h): the row
// sequence that ends its key, and the fields every writer sets alike.
#pragma once

#include "src/despatch/picking/pick_row_table.h"

struct opdet_rec;

// The four characters of row sequence 0..61999: "%04d" below ten thousand,
// then a letter (A..Z, a..z, one per thousand) and three digits, so the
// characters sort as the numbers do. False (nothing written) outside that range.
bool pick_sequence_text(int sequence, char out[4]);

// The row sequence that the four characters hold, the inverse of
// pick_sequence_text; digits after a letter or a leading run of digits that
// ends early count as far as they go.
int pick_sequence_value(const char seqno[4]);

// Fills the 42-character key and its NUL from the list number, warehouse,
// bin, product and sequence (which must be below pick_max_sequences).
void pick_row_key(oppick_rec& row, const char* list_no, const char* warehouse, const char* bin,
                  const char* product, int sequence);

// The bundle mark of the line's rows: 'H' for a bundle line, 'D' for a
// component of a bundle, NUL otherwise.
char pick_row_bundle_mark(const opdet_rec& line);

// A queue sequence names a batch unless it is empty or blank (a back-order
// row holds a single blank).
bool pick_row_names_batch(const oppick_rec& row);
