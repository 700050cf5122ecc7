// The cash-book transaction history (cbtranh.m): rows numbered per bank
// account, year and period.
#pragma once

// Writes the history row with its extension record (cbtranh_xstruct). When
// its key is taken, the row is numbered one above the highest sequence of
// its bank account, year and period and written again. The sequence
// written; 0 when the period is full (above 99999, after "cb_history_full")
// or the row cannot be written.
int history_sequence_write(void* history_row, void* extension);
