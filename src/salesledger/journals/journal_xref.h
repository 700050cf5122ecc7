// The cross-references of a posted journal: one row of slxref.m (with
// feature DA0167 a numbered row of slxrefr.m) for each item the journal's
// rows settle.
#pragma once

#include "src/salesledger/journals/journal_rows.h"

// Writes the cross-references of the journal, cash or refund item whose
// lines start at the key of its first row (the batch's first two
// characters tell the kind: "SC" cash, "SR" refund on slrefd.m, else a
// journal), read through the open batch table in key order while the first
// 24 key characters match: the settling item, the settled item with its
// type, the line's date and reference, the amount, today, and the line's
// currency unless its rate is zero. With DA0659 and DA0814 a multi-currency
// row goes beside each (xref_mc_write): for a journal in the journal's
// currency (the amount at the settled item's rate when that currency is not
// the base), for cash in the line extension's transaction currency. A cash
// line under DA0688 is read with lock and flags each item it
// cross-references in its extension, passing over items already flagged,
// and is rewritten when it flagged one. The batch table is left on the
// first row. -1 when every row was written, 0 when a read or a write
// failed.
int journal_xref_write(int journal_table, const char* first_row_key);
