// The payment schedule documents: the numbered header (pmgohead.m) and one
// detail row per payment (pmgodet.m), and the payment rows a cash-book run
// hands over.
#pragma once

#include <cstddef>

inline constexpr int pmgohead_file = 182;
inline constexpr int pmgodet_file = 183;

#pragma pack(push, 1)
struct pmgohead_rec {
  char number[7];        // key 1: six digits with leading zeros
  char description[19];  // space-padded
  char code[12];         // the caller's code
  char flag[2];          // "N"
  char source[3];        // ledger: "CB", "SL"
};
struct pmgodet_rec {
  char number[6];        // key 1 runs on through both texts
  char first_text[7];
  char second_text[33];
  char third_text[33];   // space-padded
  double amount;
  char source[3];
};
// A payment row of the cash-book run's table.
struct payment_row {
  char second_text[48];  // 32 used
  char first_text[20];   // 7 used
  char third_text[33];   // 32 used
  double amount;
};
#pragma pack(pop)
static_assert(sizeof(pmgohead_rec) == 43);
static_assert(offsetof(pmgohead_rec, code) == 26);
static_assert(offsetof(pmgohead_rec, source) == 40);
static_assert(sizeof(pmgodet_rec) == 90);
static_assert(offsetof(pmgodet_rec, third_text) == 46);
static_assert(offsetof(pmgodet_rec, amount) == 79);
static_assert(sizeof(payment_row) == 109);
static_assert(offsetof(payment_row, first_text) == 48);
static_assert(offsetof(payment_row, third_text) == 68);
static_assert(offsetof(payment_row, amount) == 101);
