// The vote ledger: a second nominal ledger kept in a company of its own
// (the current company's "VLFILESDD" names its data directory). The entry
// points the ledgers' posting runs call.
#pragma once

// Posts one nominal posting file: with option "V" and "VOTE" set into the
// vote ledger, otherwise into the current company's nominal ledger (the
// module of its messages follows "VOTE": "vl" when it begins with "Y" and
// the option is "V", else "nl"). 0 when posted, -1 when not.
int vl_posting_routine(const char* file_name, const char* journal_number, const char* option);

// Reflects one posted batch in the vote ledger: ledger type "PI", "PX",
// "PP", "PR", "SR", "SP", "CP", "CR" or "N", the batch (journal number, or
// for "PX" the path of a list table of invoice keys) and the two-character
// posting period.
void vl_posting(const char* ledger_type, const char* batch, const char* period);

// Posts a returned cash amount at once: the account's control vote code
// against the bank's vote code. The bank's vote code (16 characters), or
// "" when the bank has none or the amount is zero.
const char* vl_post_returned_cash(const char* bank, const char* date, const char* batch, const char* ledger_type,
                                  double amount, const char* account, const char* control_key, const char* period,
                                  const char* second_date);

// Posts the unposted vote entries of one batch (vlbatch.m) of type "SR",
// "SP", "PP", "CR" or "CP": one posting file per currency and period with a
// bank line for its total; each entry is marked posted.
void vl_batch_posting(const char* batch_type, const char* batch, const char* bank);
