// The lot rows of order lines (oplott.m).
#pragma once

#include <cstddef>

inline constexpr int oplott_file = 1002;

#pragma pack(push, 1)
struct oplott_rec {
  char lot_key[18];  // the order line's key (14) and the lot's place on the line
  char lot_number[14];
  char expiry_date[10];
  double lot_quantity;  // per lot unit
  char calc_date[10];
};
#pragma pack(pop)
static_assert(sizeof(oplott_rec) == 60);
static_assert(offsetof(oplott_rec, lot_number) == 18);
static_assert(offsetof(oplott_rec, lot_quantity) == 42);
static_assert(offsetof(oplott_rec, calc_date) == 50);

// Erases the line's lot rows (its 14-character key) through the data file
// layer, waiting while a row is held by another user. False when they could
// not all be erased (the open transaction is then marked failed).
bool line_lots_delete(const char* line_key);
