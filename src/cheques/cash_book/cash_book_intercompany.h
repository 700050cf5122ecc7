// The inter-company check of a cash-book line: with several companies in
// one nominal ledger, a line of another company than the bank's can only
// be posted when the two companies have inter-company accounts.
#pragma once

#include <string>

#include "src/cheques/cash_book/cash_book_run.h"

// Whether the line's nominal code may be posted against the bank. The check
// applies with "NLMULTI" "YES" when the batch posts to the nominal ledger
// outside "INTPHASE" "4": the line's company and the company of the bank's
// nominal code (or its suspense code) must be a pair of nlintco.m. True when
// they are or the check does not apply; false after "bank_cant_interco"
// (the bank's code has no company pair) or "cant_interco".
bool cash_book_intercompany_check(const cash_book_run& run, const std::string& code);
