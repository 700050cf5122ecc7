// Whether a posted document's payment method and terms fit the customer
// ledger: the method on file, its terms set on file, and the payment types
// of the set's instalments belonging to the customer ledger.
#pragma once

#include "src/cheques/details/paydet_block.h"

// -1 when valid: a document without method, class and sales type; a credit
// note (characters 15-16 of its key "CN") unless "OPCRNCOP" is "YES"; a
// method that makes no letters; a terms set on file whose first instalments
// (as many as the method needs) are of the customer ledger. 0 after
// "method_not_on_file", "terms_not_on_file" or "invalid_term_ledger".
int document_terms_valid(const char* document_key, const paydet_block& block);
