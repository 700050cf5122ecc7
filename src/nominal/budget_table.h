// The budgets of nominal codes (nlforc.m): one row per budget code and
// nominal code, with its period budgets.
#pragma once

#include <cstddef>

inline constexpr int nlforc_file = 292;

#pragma pack(push, 1)
struct nlforc_rec {
  char key[21];                 // "%-4.4s%-16.16s": budget code, nominal code; key 1
  char filler_21[91];
  double period_budgets[18];
  char filler_256[160];
  double further_budget;
  char filler_424[68];
};
#pragma pack(pop)
static_assert(sizeof(nlforc_rec) == 492);
static_assert(offsetof(nlforc_rec, period_budgets) == 112);
static_assert(offsetof(nlforc_rec, further_budget) == 416);
