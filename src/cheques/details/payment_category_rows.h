// Payment methods (slpaym.m) and payment categories (cmpaycat.m): their rows.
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
