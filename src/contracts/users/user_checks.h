// The currency rules of a contract's authorised users and of the bill-to
// customers of users and sections.
#pragma once

#include <string>

// 1 when the customer may use a contract of the currency: it exists
// ("file_row_missing" otherwise) and its currency is the contract's, or it
// has none and the contract's is the base currency ("BASECURR"); else 0
// after "customer_diff_curr". The customer's currency into currency when
// given.
int user_currency_check(const char* customer, const char* contract_currency, std::string* currency = nullptr);
// 1 for a blank bill-to, or one that exists with the user's currency; else
// 0 after "file_row_missing" or "bill_to_diff_curr". With the authorisation
// flag a customer awaiting authorisation is refused first ("not_auth_cust",
// when that feature is in use).
int bill_to_currency_check(const char* bill_to, const char* user_currency, bool authorisation);
