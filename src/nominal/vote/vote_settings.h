// The vote-ledger counterparts of sub-ledger settings: a bank's vote
// account, a VAT code's VAT methods and VAT control account, the cash-book
// bank of a value and the vote-ledger company's system-key table.
#pragma once

#include <string>

inline constexpr int vlvat_file = 819;

#pragma pack(push, 1)
// The VAT methods of a VAT code (vlvat.m, in the vote-ledger directory).
struct vlvat_rec {
  char vat_code[4];  // key
  char first_method[2];
  char second_method[2];
};
#pragma pack(pop)
static_assert(sizeof(vlvat_rec) == 8);

// The value of "VLBANK" and the bank code ("%-2.2s", 16 characters), read at
// every call; null for an empty bank code or a missing key.
const char* vl_bank_account(const char* bank);
// "VLSPBANK" (direction not 0) or "VLSRBANK" (0) of the bank, else
// vl_bank_account; null for an empty bank code.
const char* vl_bank_account_dir(const char* bank, int direction);
// The first and second VAT method of the VAT code (its digit as a number):
// the vlvat.m row, else the two digits of "VLVATMETH". The last code's row
// is kept. A vlvat.m that fails marks the period run failed (named once)
// and gives the defaults, which the failed run does not post.
int vl_vat_method(const char* vat_code);
int vl_vat_method_b(const char* vat_code);
// Forgets the VAT-method settings and the last code, and closes the
// system-key table vl_vat_control_account holds: a new run reads them. Run
// at the start and at the end of each run.
void vl_vat_methods_forget();
// The vote-ledger company's system-key table (sysdir.m in "VLFILESDD")
// opened in the mode; the caller closes it. -1 when it cannot be opened.
int vl_sysdir_open(int mode);
// The vote-ledger company's "VLVATCONT" of the VAT class, else "VLVATCONT",
// else "" (16 characters at most; also for a company without the table).
// Null when its system-key table cannot be opened or read. The table is
// opened at the first call and held for the run (vl_vat_methods_forget).
const char* vl_vat_control_account(char vat_class);
// The system-key table that vl_vat_control_account reads.
std::string vl_sysdir_name();
// 1 and the bank code (3 bytes) when a "CBBANK" key of a bank holds exactly
// the value; 0 otherwise. With status, 0 goes there, or the storage status
// when the company's system-key table cannot be opened or read (and then
// the answer is 0): the caller must not take that for no bank.
int cb_bank_of_value(const char* value, char* bank, int* status = nullptr);

// The value of a system key read through a sysdir.m handle, without
// trailing blanks; "" when missing.
std::string vl_key_of(int sysdir_handle, const char* name);
// The current company's "VLFILESDD" (a directory, ending in "/" when set).
std::string vl_directory();
