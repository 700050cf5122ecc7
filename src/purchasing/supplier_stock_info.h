// The purchase information of a supplier for a stock item (posinf.m): the
// supplier's own lead time.
#pragma once

#include <cstddef>

inline constexpr int posinf_file = 28;

#pragma pack(push, 1)
struct posinf_rec {
  char key[31];                 // "%-8.8s%-22.22s": supplier, warehouse and product
  char unused_31[3];
  char text_34[22];             // the first of the supplier's three texts
  char description[22];         // the supplier's own texts
  char second_text[22];
  char unused_100[20];
  double price;                 // per stock unit, in the supplier's currency
  char unit[6];                 // the supplier's unit
  char unused_134[9];
  double lead_time;             // days; -1 not set
  char unused_151[2];
};
#pragma pack(pop)
static_assert(sizeof(posinf_rec) == 153);
static_assert(offsetof(posinf_rec, text_34) == 34);
static_assert(offsetof(posinf_rec, description) == 56);
static_assert(offsetof(posinf_rec, second_text) == 78);
static_assert(offsetof(posinf_rec, price) == 120);
static_assert(offsetof(posinf_rec, unit) == 128);
static_assert(offsetof(posinf_rec, lead_time) == 143);
