// The look-up windows of payment methods, payment-terms sets and payment
// types.
#pragma once

// The payment methods from the code (with the cash-management tables the
// payment categories); on F9 the chosen code goes into the code (two
// characters, or four for a category). 1 chosen, 0 not.
int paymeth_browse(char* code);
// The sets of payment terms from the set of method, class and sales type,
// each set shown once (its term "001"); on F9 the chosen set's three parts
// (the method four characters with the cash-management tables).
int payterms_browse(char* method, char* terms_class, char* sales_type);
// The payment types from the code (with feature 995 also each type's ledger
// and payment group); on F9 "%-4.4s" of the chosen code into the code and
// "%20.20s" of its description into the description (21 bytes each at
// least). 1 chosen, 0 not.
int paytype_browse(char* code, char* description);
