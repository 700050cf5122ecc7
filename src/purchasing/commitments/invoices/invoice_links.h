// The deferred invoice links of purchase commitments: recording a history
// row a deferred invoice posting holds back, adding to it, finding links.
#pragma once

#include "src/purchasing/commitments/commitment_tables.h"

// The working rows of a commitment posting: the currency row and the gross
// row, each with its extension.
struct commitment_posting_rows {
  nlcohis_rec currency;
  nlcohis_ext currency_ext;
  nlcohis_rec gross;
  nlcohis_ext gross_ext;
};

// Records the currency row (selector "C") or the gross row of the posting
// under source ("PIINST" when blank), invoice reference and the row's key
// 1, unless a link of that key exists.
void write_nlintcom_row(const char* source, const char* invoice_reference, const commitment_posting_rows* rows,
                        const char* project, const char* expense, const char* period_key,
                        const char* requisition_line, int decimals, const char* selector);
// Adds the amount to the value of the link of the key (held by another user:
// waited for within the run's lock-wait bound); a missing link is left alone.
void add_nlintcom_amount(const char* source, const char* invoice_reference, const char* history_key, double amount,
                         int decimals);
// -1 when a link's key begins with the first length characters of prefix.
int nlintcom_prefix_exists(const char* prefix, const void* unused, int length);
