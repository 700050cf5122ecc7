// The letter instalments of posted ledger documents (cmilett.m, a row-key
// table of the cash-management directory): one row per instalment that a
// document's terms give, and the allocation of journal amounts over them.
#pragma once

#include <cstddef>
#include <string>

#include "src/cheques/letters/ledgers/letter_instalment_rows.h"

// Writes the instalment rows of the document by its terms. 1 rows written,
// 0 when the terms give nothing; -1 after "payment_type_missing", a failed
// write, or terms that cannot be read (the system log says so): then
// nothing of the document stands.
int document_instalments(const instalment_document& document);
// The purchase twin: the instalments (ledger 'P') of a supplier's document
// by its purchase order's letter terms (polttrm.m, supplier and order)
// when it has an order, else by the payment terms. Results as above.
int document_instalments_pl(const instalment_document& document);
// -1 when cmilett.m holds a row of the account and document
// ("%-8.8s%-10.10s") in the ledger ('R' / 'P'); 0 when not (or the table
// cannot be read: the log says so).
int document_has_instalments(const char* account_document, char ledger);
// Reduces the outstanding amounts of the document's instalments by the
// journal amount in instalment order. journal type "RJ" customer journals,
// "PJ" supplier ones, else the ledger code itself. -1 when the amount was
// used up, 0 when the instalments ran out before it (or a row could not be
// rewritten). An instalment another user holds is waited for a bounded
// while, asking nothing; "letter_locked" is then told once the transaction
// is over (its own, or the caller's).
int allocate_journal_to_instalments(const char* account_document, double amount, int decimals,
                                    const char* journal_type, double currency_amount, const char* currency);

// Reads the instalment of the key ("%-1.1s%-8.8s%-10.10s%-3.3s") in the
// mode ("D", "N" ...); 1 read, 0 not (detail in the status code).
int read_instalment(const char* mode, char* key, int lock, instalment_rec* row);
// The instalment of the key or, when there is none, the first one after it
// (no lock): where a walk over a document's instalments starts. 1 read.
int read_instalment_from(char* key, instalment_rec* row);
// Writes the instalment new; 1 written.
int write_instalment(instalment_rec* row);
