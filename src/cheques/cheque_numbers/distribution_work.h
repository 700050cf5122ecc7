// The distribution work table of a cash-book posting: the transfer rows of
// the batch's documents with their project codes, kept in the work
// directory until the cash-book batch posting has copied each
// transaction's rows into the distribution history (cbdisth.m).
#pragma once

struct cbtranh_rec;

// The work table "cbx<n>t" of the run: action 1 creates it (one key of
// batch, reference and payee, duplicates kept in the order written) and
// opens it, 2 closes and drops it, 3 gives its handle (creating it first
// when there is none). The handle (1 and 3), 0 (2), or -1 on failure.
int cb_work_table(int action);

// Makes the distribution history cbdisth.m (in "CBFILESDD", its key the
// transaction's with equal keys kept) when the company has none yet. False
// when it cannot be made.
bool distribution_history_ensure();

// Copies the work rows of a transaction into the distribution history
// under the history row's key: every row of the batch for type 'B' (a
// batch posting), otherwise the rows of the document (batch, reference
// and, unless type 'R', the payee: the first 26 characters of the work
// key). The count copied; -1 when a row cannot be read or written.
int distribution_from_work(const cbtranh_rec& history, const char* work_key, char type);
