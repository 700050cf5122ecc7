// The cash-book transaction history (cbtranh.m): rows numbered per bank
// account, year and period, and the cheque register rows (cbchq.m) of the
// cheques among them.
#pragma once

#include "src/cheques/cheque_numbers/cash_history_source.h"

struct cbtran_rec;
struct cbtranh_rec;
struct cbtranh_xstruct;

// Writes the history row with its extension record (cbtranh_xstruct). When
// its key is taken, the row is numbered one above the highest sequence of
// its bank account, year and period and written again. The sequence
// written; 0 when the period is full (above 99999, "cb_history_full") or
// the row cannot be written. Inside a transaction the message is told once
// the transaction is over.
int history_sequence_write(void* history_row, void* extension);

// The history of one cash-book transaction (when "CBTRHIST" is "YES"): the
// row numbered in its bank, year and period, and for a cheque of the cash
// book ("C/B", type "C" or "M") its register row with the payee's name and
// address from the document. The sequence, or 0 when nothing could be
// written (the caller's transaction must then not commit).
int cash_history_write(const cbtran_rec& transaction, const cash_history_source& source);
