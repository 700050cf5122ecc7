// The lot details of stock items (stlot.m, dictionary table
// "st_lot_detail") and the product groups that name lot groups (stkpg.m).
// Lot rows are read and written through their dictionary description: the
// key columns stand first, the other columns where the dictionary puts them.
#pragma once

#include <cstddef>

inline constexpr int stlot_file = 449;
inline constexpr const char* kLotTable = "st_lot_detail";
inline constexpr int stkpg_file = 447;
inline constexpr int kLotKeyLength = 32;  // warehouse (2), product (20), lot (10)
inline constexpr int kLotNumberWidth = 10;

#pragma pack(push, 1)
// The lot row as this system's dictionary describes it.
struct stlot_rec {
  char warehouse[2];  // blank: every warehouse
  char product[20];
  char lot_number[10];
  char product_group[11];  // the lot group the details were entered for
  char in_time[9];         // when the row was made, hh:mm:ss
  char description[31];
};
#pragma pack(pop)
static_assert(sizeof(stlot_rec) == 83);
static_assert(offsetof(stlot_rec, lot_number) == 22);
static_assert(offsetof(stlot_rec, product_group) == 32);
static_assert(offsetof(stlot_rec, in_time) == 43);

#pragma pack(push, 1)
// A product group: its code and description.
struct stkpg_rec {
  char group[11];
  char reserved_11;
  char description[31];
  char rest[631];
};
#pragma pack(pop)
static_assert(sizeof(stkpg_rec) == 674);
static_assert(offsetof(stkpg_rec, description) == 12);

// Key 1 of a lot row: the stock key (22) and the lot padded to 10.
void LotKey(char* key, const char* stock_key, const char* lot_no);
