// Printing of freshly made payment letters: the remittance file read class
// by class, one spool job a class (or the caller's spool), each letter on
// its class's print form.
#pragma once

#include <cstdio>

struct remit_rec;

// Prints every letter of the remittance file and drops the file. kind "I"
// invoices of orders, "R" service-contract charges, "B" the service
// module's charges, "S" sales-ledger invoices. caller_spool is the number
// of the caller's open spool (0 none): with the cash-management tables and
// "CMSEPLETT" "NO" the letters go there instead of a job of each class. -1
// when the file was printed, 0 when there was nothing to do or a class
// could not be printed (its spool job would not open, or the file failed to
// read): then the system log names the class and the file is kept.
int bill_letter_spool_jobs(const char* remit_name, char kind, int caller_spool);

// Prints the letter of one remittance row on the spool; -1 printed, 0
// skipped (letter or order header missing, customer table failing), with a
// line in the system log naming the letter.
int print_letter(const char* print_class, char kind, const remit_rec& row, FILE* spool);
