// The look-up windows of payment methods and of payment-terms sets.
#pragma once

// The payment methods from the code; on F9 the chosen code goes into the
// code (two characters). 1 chosen, 0 not.
int paymeth_browse(char* code);
// The sets of payment terms from the set of method, class and sales type,
// each set shown once (its term "001"); on F9 the chosen set's three parts.
int payterms_browse(char* method, char* terms_class, char* sales_type);
