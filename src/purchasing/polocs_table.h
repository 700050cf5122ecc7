// The locations of the purchasing module (polocs.m): one row per location
// code, carrying the project that receipts for the location are posted to.
#pragma once

#include <cstddef>

inline constexpr int polocs_file = 450;
inline constexpr std::size_t polocs_size = 305;

#pragma pack(push, 1)
struct polocs_rec {
  char location[11];  // key 1 "%-10.10s"
  char unused_11[277];
  char project[17];   // the location's project code
};
#pragma pack(pop)
static_assert(sizeof(polocs_rec) == polocs_size);
static_assert(offsetof(polocs_rec, project) == 288);
