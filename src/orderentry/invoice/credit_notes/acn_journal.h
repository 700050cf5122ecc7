// The sales-ledger journals that match queued automatic credit notes with
// the invoices they credit: one journal row of sljrn.m per work row, in
// numbered batches "SJnnnn" of at most 999 rows.
#pragma once

#include <cstddef>
#include <string>

#include "src/salesledger/journals/journal_rows.h"

struct acn_work_row;

inline constexpr int acn_batch_rows = 999;

// The journal row of a work row, the count-th row of the batch ("SJ" and
// four digits): the credited invoice's item and the credit note's invoice
// reference with the amount and its negation, the customer's texts, today
// and its period in the calendar "FINPERCAL". calendar is the open
// cecaldr.m; journal the open sljrn.m. The write's status (below 0 failed;
// also when the customer or the item could not be read, nothing written).
int acn_journal_row(const acn_work_row& work, const char* batch, int count, int journal, int calendar);

// Posts the journal batch ("SJ" and four digits) as the sales ledger's
// journal entry would, the application state restored afterwards.
void acn_batch_post(const char* batch);

// Turns every work row of the file into journal rows, a new batch after
// each 999 rows, each batch written with its number in one transaction and
// then posted.
// Without a batch number ("no_acn_jrn_batch" in the log) the remaining work
// rows are left. The number of journal rows written.
int acn_journal_post(const std::string& work_file);
