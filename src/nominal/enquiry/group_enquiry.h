// The enquiry over the nominal transactions of one transaction group (or
// of one journal): a page of lines with their amounts in base, reporting or
// transaction currency, the note and dispute of a journal line, and a print.
#pragma once

#include <string>

// Runs the enquiry for the group under "nl"/"transaction_enquiry"; a group
// without transactions shows "no_trans_for_gr" and no screen. The currency
// handle is the caller's cencur.m (for the decimals of a currency).
void transaction_group_enquiry(const char* group, int currency_handle);

// Counts the transactions of the group (key 3) or, with a blank group, of
// the journal (key 4); with both, those of the group whose reference is the
// journal. The key of the first into first_key (121 bytes) when given. True
// when there is one at least.
bool group_transaction_count(const char* group, const char* journal, int* count, int transaction_handle,
                             char* first_key);

// The amount of a transaction row (403 bytes) in the mode (0 base, 1
// reporting, 2 transaction) as "%20.*f" of its absolute value with the
// decimals of its currency (the base currency, the account currency of the
// code's master, the transaction's currency); debit tells the side (above 0).
std::string group_amount_text(const char* row, int mode, int currency_handle, const std::string& base_currency,
                              const std::string& account_currency, bool* debit);
