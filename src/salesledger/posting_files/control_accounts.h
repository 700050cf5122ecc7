// The nominal accounts of a ledger transaction taken from the control
// records (cecont.m with its extension cecontx.m), keyed by ledger, account
// control code, transaction control code and currency as far as the
// ledger's contra method counts them.
#pragma once

#include <cstddef>

inline constexpr int cecont_file = 299;
inline constexpr int cecontx_file = 300;

#pragma pack(push, 1)
struct cecont_rec {
  char key[11];              // ledger letter, account code 3, transaction code 3, currency 3
  char control[17];          // "CA"
  char allowed_discount[17]; // "ASD"
  char unallowed_discount[17];  // "USD"
  char interest[17];         // "IC"
  char exchange_difference[17];  // "ED"
  char journal[17];          // "JA"
};
struct cecont_xstruct {
  char accounts[10][17];     // "UC" 4, "AC" 5, "DC" 8; DA0331 exchange differences 2 and 3
};
#pragma pack(pop)
static_assert(sizeof(cecont_rec) == 113);
static_assert(offsetof(cecont_rec, journal) == 96);
static_assert(sizeof(cecont_xstruct) == 170);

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
