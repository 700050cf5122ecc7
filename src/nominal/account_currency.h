// The currency of a nominal code's account and an amount in that currency.
#pragma once

// The code's account currency (4 bytes) from its master row: 0, or -1 when
// the code is missing and cannot be created. A code missing from the master
// is created from its cost centre and account when they allow it (its
// currency then the cost centre's, or the account's without a cost-centre
// part).
int nl_code_currency(const char* code, int cost_centre_length, int account_length, const char* directory,
                     char* currency);

// The amount in the currency of the code's account (account_currency, 4
// bytes, receives it): the line amount when the account is in the line's
// currency, the base amount when the account has no currency, otherwise the
// base amount converted at the nominal base currency's rate for the year,
// type, period and date. 0 done, -1 code missing, -2 a rate argument blank,
// -3 no rate found.
int nl_amount_in_account_currency(double* amount, double line_amount, double base_amount, const char* line_currency,
                                  const char* code, const char* year, const char* currency_type, const char* period,
                                  const char* date, char* account_currency);
