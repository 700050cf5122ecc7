// The detail rows of the project-BOM link (pbldet.m): as far as the stock
// reservations read and lower them.
#pragma once

#include <cstddef>

inline constexpr int pbldet_file = 1129;

#pragma pack(push, 1)
struct pbldet_rec {
  char link_key[13];      // key 1: link id (9) and from version (3)
  char to_version[4];
  char status[2];         // "C": a current row, carrying a stock item's quantity for the project
  char project_code[21];  // key 2
  char node_type[2];
  char reference[23];     // a stock key (warehouse and product) on "C" rows
  char unused_65[533];
  double committed_amount;  // purchase orders committed against the detail
  char unused_606[16];
  double quantity;
  char unused_630[32];
};
#pragma pack(pop)
static_assert(sizeof(pbldet_rec) == 662);
static_assert(offsetof(pbldet_rec, status) == 17);
static_assert(offsetof(pbldet_rec, project_code) == 19);
static_assert(offsetof(pbldet_rec, reference) == 42);
static_assert(offsetof(pbldet_rec, committed_amount) == 598);
static_assert(offsetof(pbldet_rec, quantity) == 622);
