// The nominal accounts of a ledger transaction taken from the control
// records (cecont.m with its extension cecontx.m), keyed by ledger, account
// control code, transaction control code and currency as far as the
// ledger's contra method counts them.
#pragma once

#include "src/salesledger/posting_files/control_account_rows.h"

// The key parts a contra method keeps (0, and any value outside 0 to 6,
// keeps none).
struct contra_method_parts {
  bool account_code;
  bool transaction_code;
  bool currency;
};
contra_method_parts contra_method_keeps(int method);

// The record for the ledger letter ("R", "P", "I") and codes, else the
// ledger's default record; -1 when usable, 0 otherwise. Mode "C" refuses a
// record without an exchange-difference account.
int customer_control_accounts(const char* ledger, const char* account_code, const char* transaction_code,
                              const char* currency, cecont_rec* record, cecont_xstruct* extension, int handle,
                              const char* mode);
int sl_control_record(const char* ledger, const char* account_code, const char* transaction_code,
                      const char* currency, cecont_rec* record, int handle);
// The same on the shared handle of cecont.m.
int control_record_default(const char* ledger, const char* account_code, const char* transaction_code,
                           const char* currency, cecont_rec* record, cecont_xstruct* extension);
// The named account ("CA", "ASD", "USD", "ED", "IC", "JA"; DA0417 "UC",
// "AC", "DC") of the record: -1 found, 0 not.
int control_account_pick(const char* ledger, const char* account_code, const char* transaction_code,
                         const char* currency, const char* account_name, char* account);
// The exchange-difference account for an amount of the ledger ("sl", "pl").
const char* exchange_difference_account(const char* ledger, const cecont_rec& record,
                                        const cecont_xstruct& extension, double amount);
// Multi-company: the record's accounts moved to the company and checked in
// nlmast.m; -1 pass, 0 fail.
int control_accounts_in_company(cecont_rec* record, cecont_xstruct* extension, const char* multi_company_flag,
                                int master_handle, char company_letter);
