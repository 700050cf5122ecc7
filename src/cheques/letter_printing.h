// Printing of freshly made payment letters: the remittance file read class
// by class, one spool job a class (or the caller's spool), each letter on
// its class's print form.
#pragma once

struct remit_rec;

// Prints every letter of the remittance file and drops the file. kind "I"
// invoices of orders, "R" service-contract charges, "B" the service
// module's charges, "S" sales-ledger invoices. -1 when the file was
// printed, 0 when there was nothing to do.
int bill_letter_spool_jobs(const char* remit_name, char kind, int caller_spool);

// Prints the letter of one remittance row on the spool; -1 printed, 0
// skipped (letter or order header missing).
int print_letter(const char* print_class, char kind, const remit_rec& row, int spool, bool into_caller);
