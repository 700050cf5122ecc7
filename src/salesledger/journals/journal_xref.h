// The cross-references of a posted journal: one row of slxref.m (with
// feature DA0167 a numbered row of slxrefr.m) for each item the journal's
// rows settle.
#pragma once

#include "src/salesledger/journals/journal_rows.h"

// Writes the cross-references of the journal whose rows start at the key of
// its first row (read through the open sljrn.m journal_table, in key order
// while the first 24 key characters match): the settling item, the settled
// item with its type, the row's date and reference, the amount, today, and
// the row's currency unless its rate is zero (with DA0659 and DA0814 always
// the row's currency, the amount at the settled item's rate when that
// currency is not the base, and a multi-currency row beside each,
// xref_mc_write). -1 when every row was
// written, 0 when a read or a write failed.
int journal_xref_write(int journal_table, const char* first_row_key);
