// The currency of a nominal code's account and an amount in that currency.
#pragma once

// The code's account currency (4 bytes) from its master row in the NL data
// directory: 0, or -1 when the code is missing and cannot be created (the
// auto-creation check's refusal is left in the status code). A code missing
// from the master is created with its missing summary codes from its cost
// centre and account when they allow it (under DA0304 created suspended when
// its vote-ledger mapping fails), its currency then the cost centre's.
// segment_lengths is the code structure.
int nl_code_currency(const char* code, int cost_centre_length, int account_length, const int segment_lengths[5],
                     const char* directory, char* currency);

// nl_code_currency through a coding context of the current company, opened
// at the first call and kept for the run.
int nominal_code_currency(const char* code, char* currency);

// The amount in the account currency given: the line amount when the account
// is in the line's currency, the base amount when the account has no
// currency; otherwise (and always under DA0659) a rate argument blank gives
// -2, and the base amount is converted from the nominal base currency at the
// rate of the year, type, period and date: -1 when under DA0659 no
// conversion can be built, the rate read's status less 1 when it finds none.
// 0 done.
int nl_amount_for_currency(double* amount, double line_amount, double base_amount, const char* line_currency,
                           const char* account_currency, const char* year, const char* currency_type,
                           const char* period, const char* date);

// The same for the account currency of the code's master row, which goes
// into account_currency (4 bytes): -1 when the code is missing.
int nl_amount_in_account_currency(double* amount, double line_amount, double base_amount, const char* line_currency,
                                  const char* code, const char* year, const char* currency_type, const char* period,
                                  const char* date, char* account_currency);
