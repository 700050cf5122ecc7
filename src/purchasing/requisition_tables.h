// Purchase requisitions (poreq.m headers, poreqd.m lines), as far as the
// requisitioned quantity of a product reads them.
#pragma once

#include <cstddef>

inline constexpr int poreq_file = 70;
inline constexpr int poreqd_file = 256;

#pragma pack(push, 1)
struct poreq_rec {
  char status[1];               // "0" to "4" while the requisition stands
  char buyer[8];
  char requisition_number[10];  // key 1
  char unused_19[69];
  char supplier[8];
  char unused_96[10];
  char text[20];
  char unused_126[5];
  char supplier_name[32];
  char unused_163[432];
};
struct poreqd_rec {
  char requisition_number[10];  // key 1 with the line number
  char line_number[5];
  char line_kind[2];
  char warehouse[3];
  char product[21];             // key 2
  char unused_41[132];
  double quantity;              // in stock units
  char unused_181[135];
};
#pragma pack(pop)
static_assert(sizeof(poreq_rec) == 595);
static_assert(offsetof(poreq_rec, requisition_number) == 9);
static_assert(offsetof(poreq_rec, supplier) == 88);
static_assert(offsetof(poreq_rec, text) == 106);
static_assert(offsetof(poreq_rec, supplier_name) == 131);
static_assert(sizeof(poreqd_rec) == 316);
static_assert(offsetof(poreqd_rec, warehouse) == 17);
static_assert(offsetof(poreqd_rec, product) == 20);
static_assert(offsetof(poreqd_rec, quantity) == 173);
