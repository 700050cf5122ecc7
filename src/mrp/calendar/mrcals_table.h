// The MRP calendar row of mrcals.m (file 714): one row per year, keyed by the
// year as four characters and ten blanks, with the days of the year at 58 in
// one of two layouts (see working_calendar.h).
#pragma once

#include <cstddef>

inline constexpr int mrcals_file = 714;
inline constexpr int kCalendarDaysNative = 366;  // 32-bit flag words, index 0 = 1 January
inline constexpr int kCalendarGridColumns = 32;  // SQL layout: 12 months of 32 characters

#pragma pack(push, 1)
struct mrcals_rec {
  char year_key[15];  // key 1: "%-4.4s%-10.10s"
  char unused_15[43];
  char day_data[kCalendarDaysNative * 4];
  char unused_1522[50];
};
#pragma pack(pop)
static_assert(sizeof(mrcals_rec) == 1572);
static_assert(offsetof(mrcals_rec, day_data) == 58);
