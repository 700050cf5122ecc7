// The landed-cost definition row and the landed-cost context that a
// receiving program fills before it posts a purchase receipt.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
// A landed-cost definition row of the caller's definition table; the doubles
// are unaligned, as stored.
struct lc_definition_rec {
  char key[7];  // six characters
  double rates[4];  // a rate (percentage elements) or a fixed amount
  char percentage[4][2];  // "Y" or "y": a percentage of the base
  char base[4][5];  // up to four of "1", "2", "3" (element amounts) and "V" (goods value)
  char first_accounts[4][17];
  char second_accounts[4][17];
};

// The landed-cost context that a receiving program fills before it posts
// the receipt; inactive, the receipt posts no landed costs.
struct lc_context_rec {
  int decimals;
  int active;
  lc_definition_rec definition;
  double amounts[4];
  double amounts10[10];
  double second_amounts10[10];
  char first_accounts10[6][17];  // elements 5 to 10
  char second_accounts10[6][17];
  int ten_elements;  // non-zero: the ten-element posting
};
#pragma pack(pop)
static_assert(sizeof(lc_definition_rec) == 203);
static_assert(offsetof(lc_definition_rec, percentage) == 39);
static_assert(offsetof(lc_definition_rec, base) == 47);
static_assert(offsetof(lc_definition_rec, first_accounts) == 67);
static_assert(offsetof(lc_definition_rec, second_accounts) == 135);
static_assert(sizeof(lc_context_rec) == 611);
static_assert(offsetof(lc_context_rec, amounts) == 211);
static_assert(offsetof(lc_context_rec, amounts10) == 243);
static_assert(offsetof(lc_context_rec, second_amounts10) == 323);
static_assert(offsetof(lc_context_rec, first_accounts10) == 403);
static_assert(offsetof(lc_context_rec, second_accounts10) == 505);
static_assert(offsetof(lc_context_rec, ten_elements) == 607);

inline constexpr int lc_receipt_size = 351;
inline constexpr int lc_receipt10_size = 667;
