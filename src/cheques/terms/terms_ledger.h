// Whether payment types belong to a ledger: one type, and the types of the
// first instalments of a terms set of the cash-management tables.
#pragma once

// A payment type's ledger letter admits the ledger when it is blank or the
// same letter.
bool ledger_admits(char type_ledger, char ledger);

// -1 when the payment type's ledger (its extension) is blank or the ledger
// (a type not on file has none), 0 when it is another; 1 when the type could
// not be read.
int paytype_in_ledger(const char* code, char ledger);

// -1 when the payment types of the first count instalments of the set
// (category, class, sales type) all belong to the ledger; else 0 after the
// message "invalid_term_ledger" with the ledger, or "pay_type_not_read" with
// the type when one could not be read.
int terms_ledger_valid(char ledger, const char* method, const char* terms_class, const char* sales_type, int count);
