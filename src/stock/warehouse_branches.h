// Branch control of warehouses: the branch of each warehouse (stkwbr.m) and
// the branches each user may work in (stkubr.m), with the tests the stock
// look-ups and checks make of them.
#pragma once

#include <cstddef>

inline constexpr int stkubr_file = 968;
inline constexpr int stkwbr_file = 969;
inline constexpr std::size_t stkubr_size = 16;
inline constexpr std::size_t stkwbr_size = 8;

#pragma pack(push, 1)
// One branch of one user; key 1 "%-8.8s%-2.2s". The branch HighChar(2)
// gives the user every branch.
struct stkubr_rec {
  char user[8];
  char branch[3];
  char unused_11[5];
};
// The branch of one warehouse; key 1 branch and warehouse, key 2 the warehouse.
struct stkwbr_rec {
  char branch[3];
  char warehouse[3];
  char unused_6[2];
};
#pragma pack(pop)
static_assert(sizeof(stkubr_rec) == stkubr_size);
static_assert(offsetof(stkubr_rec, branch) == 8);
static_assert(sizeof(stkwbr_rec) == stkwbr_size);
static_assert(offsetof(stkwbr_rec, warehouse) == 3);

// 1 when the signed-on user holds the all-branches row, or a row for the
// branch of the warehouse; 0 otherwise (also for a warehouse without branch).
int UserWarehouseAllowed(const char* warehouse);
// The same test in the form browse filters and product checks call.
int WarehouseAllowed(const char* warehouse);
// The warehouse's branch (2 characters), two blanks when it has none; the
// text lives until the next call.
const char* WarehouseBranch(const char* warehouse);
// 1 when the user holds a row for the branch, or the all-branches row.
int UserBranchAllowed(const char* branch);
// -1 when the product's supplying warehouse (when set) and every set
// alternative warehouse may be used, or when the stock row does not exist;
// otherwise 0, with "restricted_sup" or "restricted_alt" naming the branch
// of the first refused one when message is set.
int ProductWarehousesAllowed(const char* stock_key, int message);
// -1 when every stock line of the sales ("OP") or purchase ("PO") order lies
// in a warehouse the user may use (comment and service lines not looked
// at), 0 when one does not. Another ledger answers -1. The status code is
// kept.
int OrderHasRestrictedLine(const char* order_number, const char* ledger);
