// The purchase payment letters (cmpllet.m): the fields that the VAT of
// payment letters reads.
#pragma once

#include <cstddef>

inline constexpr int cmpllet_file = 579;

#pragma pack(push, 1)
struct cmpllet_rec {
  char letter_number[7];  // key 1
  char supplier[8];       // key 2: supplier and reference
  char reference[10];
  char unused_25[206];
  double amount;          // the letter's amount
  char unused_239[27];
};
#pragma pack(pop)
static_assert(sizeof(cmpllet_rec) == 266);
static_assert(offsetof(cmpllet_rec, supplier) == 7);
static_assert(offsetof(cmpllet_rec, amount) == 231);
