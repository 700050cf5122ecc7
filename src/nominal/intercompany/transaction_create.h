// An inter-company journal turned into an inter-company transaction: its
// header (ieauhdr.m) and the journal header and lines that travel with it.
#pragma once

#include "src/nominal/intercompany/transfer_rows.h"
#include "src/nominal/journals/journal_extension.h"

// Writes the journal as a new transaction and records the transaction's
// number in the journal (to_trans_seqno; for a source journal also
// orig_trans_seqno). A journal at a clearing company ("C") copies the rows of
// the transaction it came from instead of its own lines. Every row, and the
// journal's mark, stand or fall together: 1 done, 0 when nothing was written
// (the reason shown, or on the system log when nobody answers). With handle
// -1 the journal is read through instances 3 and 4 of nljrn.m and the lock
// is released at the end; otherwise through the handle given.
int ie_transaction_create(const char* journal, int journal_handle);

// 1 and the transaction type (4 bytes) of the travelling table named, from
// iecmtab.m; 0 when it is not there.
int ie_trans_type_of(const char* table_name, char* out);

// 1 when the next row in key order is a further page of the same journal
// (read into page and ext), 0 at the end or when the read fails. With handle
// -1 instance 3 of nljrn.m is used.
int ie_journal_next_page(nljrn_rec* page, nljrn_ext_rec* ext, int journal_handle);

// Gives every page of the journal the period and year indicator and
// rewrites it: 1 when every page had them already, 0 when one changed, -1
// when the journal could not be read or rewritten (nothing changed then).
int ie_journal_set_period(const char* journal, char year_indicator, const char* period);
