// The vote entries of cash items (vlbatch.m, in "NLFILESDD"): one entry per
// receipt or payment of a bank with a vote account, up to ten vote lines.
#pragma once

#include <cstddef>

inline constexpr int vote_lines = 10;

#pragma pack(push, 1)
struct vlbatch_rec {
  char key[44];           // "%-2s%-40s": ledger type and item reference (43); the table key is the first 40
  char number[12];        // customer, supplier, payer or payee number (8)
  char reference2[12];    // 11
  char vote_date[10];     // dd/mm/yy
  char codes[vote_lines][18];         // vote short codes (17)
  char descriptions[vote_lines][32];  // 31
  char posted[2];         // "N" new, "Y" posted
  char entry_date[10];    // 9
  char currency[4];
  char name[34];          // 33
  char period[4];         // "%02d", empty until checked
  char year[4];           // "LY", "NY" or empty
  char analysis[3][11];   // 10 each
  double rate;
  double item_amount;
  double amounts[vote_lines];
};
#pragma pack(pop)
static_assert(sizeof(vlbatch_rec) == 765);
static_assert(offsetof(vlbatch_rec, number) == 44);
static_assert(offsetof(vlbatch_rec, vote_date) == 68);
static_assert(offsetof(vlbatch_rec, codes) == 78);
static_assert(offsetof(vlbatch_rec, descriptions) == 258);
static_assert(offsetof(vlbatch_rec, posted) == 578);
static_assert(offsetof(vlbatch_rec, currency) == 590);
static_assert(offsetof(vlbatch_rec, name) == 594);
static_assert(offsetof(vlbatch_rec, period) == 628);
static_assert(offsetof(vlbatch_rec, year) == 632);
static_assert(offsetof(vlbatch_rec, analysis) == 636);
static_assert(offsetof(vlbatch_rec, rate) == 669);
static_assert(offsetof(vlbatch_rec, item_amount) == 677);
static_assert(offsetof(vlbatch_rec, amounts) == 685);

inline constexpr int vlbatch_key_length = 40;
