// The rows the fixed-asset integration writes beside the asset master, by
// path in the fixed-asset directory: the asset history (fahist.m), the
// audit of changed values (faaudc.m) and the capital allowances (facca.m).
#pragma once

#include <cstddef>

inline constexpr int facca_file = 673;
inline constexpr int facca_size = 114;

#pragma pack(push, 1)
// One addition, disposal or change of an asset; bytes 0-18 written with
// "%-14.14s%-5.5s" of the asset number and the period key (yy/pp).
struct fahist_rec {
  char asset_no[14];
  char period_key[5];
  char key_end;
  char kind[2];         // "a" addition, "d" disposal, "c" change
  char text[32];
  double amount;
  double value;
  char unused_70[11];
};
// A changed value of an asset; bytes 0-21 written with "%-14.14s%-8.8s" of
// the asset number and the system date.
struct faaudc_rec {
  char asset_no[14];
  char date[8];
  char unused_22[2];
  char period[6];       // pp/yy
  char description[22];
  char change_code[4];  // "1" written-down value, "2" capital cost, "7" depreciation code,
                        // "8" nominal category, "A" revaluation
  char old_value[14];
  char new_value[14];
};
// The capital allowances of an asset (facca.m), as far as the integration
// clears its written-down value when the asset's value reaches zero.
struct facca_rec {
  char asset_no[14];
  char unused_14[52];
  double allowance_value;
  char unused_74[40];
};
#pragma pack(pop)
static_assert(sizeof(facca_rec) == facca_size);
static_assert(offsetof(facca_rec, allowance_value) == 66);
static_assert(sizeof(fahist_rec) == 81);
static_assert(offsetof(fahist_rec, kind) == 20);
static_assert(offsetof(fahist_rec, amount) == 54);
static_assert(sizeof(faaudc_rec) == 84);
static_assert(offsetof(faaudc_rec, period) == 24);
static_assert(offsetof(faaudc_rec, change_code) == 52);
static_assert(offsetof(faaudc_rec, new_value) == 70);
