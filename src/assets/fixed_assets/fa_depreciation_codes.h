// The depreciation codes of fixed assets (fadep.m) and the first
// depreciation period a code gives from the current period.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/assets/fixed_assets/fa_settings.h"

inline constexpr int fadep_file = 675;

#pragma pack(push, 1)
struct fadep_rec {
  char code[4];          // key 1 "%-3.3s"
  char description[32];
  char method[4];        // "SLL" and "RBL" count life in periods, others in percent
  double life;
  std::int32_t periods_to_first;  // periods from the current one to the first depreciation period
  char indicator[2];
};
#pragma pack(pop)
static_assert(sizeof(fadep_rec) == 54);
static_assert(offsetof(fadep_rec, life) == 40);
static_assert(offsetof(fadep_rec, periods_to_first) == 48);

// The code's row; 1 when found.
int fa_depcode_read(const char* code, fadep_rec* row);
// The first depreciation period of the code, "%02d/%02d" of period and year,
// into period (at least 6 bytes): the code's count of periods after the
// context's current period, carried into the next years by the periods per
// year. period is left as it was when the code is not on file.
void fa_first_dep_period(const char* code, char* period, const fa_context& context);
