// The coding rows of purchase-order lines (ponlext.m): a row's type letter
// and order reference, and the project it is coded to.
#pragma once

#include <cstddef>

inline constexpr int ponlext_file = 365;

#pragma pack(push, 1)
struct ponlext_rec {
  char type[1];          // "O" a purchase-order link; key 1 with the reference
  char reference[29];    // the order number in its first 10 characters
  char project[21];      // key 2
  char exprev[21];       // the project expense/revenue code
  char period[5];        // the commitment period, YYPP
};
#pragma pack(pop)
static_assert(sizeof(ponlext_rec) == 77);
static_assert(offsetof(ponlext_rec, project) == 30);
static_assert(offsetof(ponlext_rec, exprev) == 51);
static_assert(offsetof(ponlext_rec, period) == 72);
