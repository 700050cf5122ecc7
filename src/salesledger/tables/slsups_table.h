// The customer supersession row of slsups.m: a customer's own successor of a
// stock item, valid between two days.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int slsups_file = 828;
inline constexpr const char* slsups_table = "slsups.m";
inline constexpr const char* slsups_directory_key = "SLFILESDD";

#pragma pack(push, 1)
struct slsups_rec {
  char key[31];              // key 1 "%-8.8s%22.22s": customer, then warehouse and product
  char reserved_31[1];
  char superseding_key[24];  // warehouse and product of the successor
  std::int32_t first_day;    // day number; 0: none
  std::int32_t last_day;     // day number; 0: none
};
#pragma pack(pop)

static_assert(sizeof(slsups_rec) == 64);
static_assert(offsetof(slsups_rec, superseding_key) == 32);
static_assert(offsetof(slsups_rec, first_day) == 56);
static_assert(offsetof(slsups_rec, last_day) == 60);
