// Payment methods (slpaym.m) and, with the cash-management tables,
// payment categories (cmpaycat.m): which table is in use is decided at
// every open of the holder.
#pragma once

#include <cstddef>

inline constexpr int paymeth_file = 60;
inline constexpr int paycat_file = 273;

#pragma pack(push, 1)
// A payment method, the row of slpaym.m.
struct paymeth_rec {
  char code[3];  // key 1, two characters
  char description[22];
  char letter_kind;         // "X" no remittance, "0" print class "00"
  char letters_flag;        // "Y": the method produces payment letters
  int instalments;          // number of instalments the terms must have
  char acceptance[2];       // "A": letters start accepted
  char remittance_code[2];
  char no_remittance[2];    // "Y"
  char reserved_37[2];
};
// A payment category, the row of cmpaycat.m.
struct paycat_rec {
  char code[5];  // key 1, four characters
  char description[21];
  char letters_flag;        // "Y" letters; "N" no terms are asked for
  char reserved_27[5];
  char due_date_kind[2];    // "E", "A", "B", "C", "D", "I"
  int instalments;
};
#pragma pack(pop)
static_assert(sizeof(paymeth_rec) == 39);
static_assert(offsetof(paymeth_rec, letter_kind) == 25);
static_assert(offsetof(paymeth_rec, letters_flag) == 26);
static_assert(offsetof(paymeth_rec, instalments) == 27);
static_assert(offsetof(paymeth_rec, acceptance) == 31);
static_assert(offsetof(paymeth_rec, no_remittance) == 35);
static_assert(sizeof(paycat_rec) == 38);
static_assert(offsetof(paycat_rec, letters_flag) == 26);
static_assert(offsetof(paycat_rec, due_date_kind) == 32);
static_assert(offsetof(paycat_rec, instalments) == 34);

// The holder of the payment category (or method) table: action 1 opens in
// the mode given, 2 closes, 4 adopts the mode as the handle, anything else
// answers the handle (-1 while closed).
int paycat_handle(int action, int mode);

// Reads a method (the 39-byte row) or a category (the 38-byte row) by code
// through the holder; 1 found, 0 not (the detail in the status code).
int read_paycat(const char* code, int lock, paymeth_rec* row);
int read_paycat_short(const char* code, int lock, paycat_rec* row);

// Key reads of the table in use (the 39-byte row; a category row leaves
// its last byte zero): exact by key, the row after the row's own code (at
// the end the table is placed at its start again, status -4), and placing
// the table on a key; 1 read (placed), 0 not.
int read_paycat_key(const char* key, int key_no, int lock, paymeth_rec* row);
int next_paycat(int lock, paymeth_rec* row);
int position_paycat(const char* key, int key_no);
// Clears a payment-method row after its code (offset 3 on).
void clear_paymeth(paymeth_rec* row);

// -1 when the account's payment category produces payment letters, else 0.
// A blank code (four characters in and out) is first taken from the
// account: a customer for ledger "AR", a supplier otherwise.
int account_pay_type_letters(char* code, const char* account, const char* ledger);

// The directory of the cash-management tables ("CMFILESDD").
const char* cm_files_dir();
