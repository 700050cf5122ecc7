// The goods received and invoiced at locations of purchase orders: the
// location cross reference (polocros.m), receipt (polocrec.m) and invoice
// (polocinv.m) rows.
#pragma once

#include <cstddef>

inline constexpr int polocros_file = 453;
inline constexpr int polocrec_file = 455;
inline constexpr int polocinv_file = 456;

#pragma pack(push, 1)
struct polocros_rec {
  char filler_0;
  char order_no[10];
  char line_no[4];
  char other_15[15];
  char reference[10];  // with a 6-character text, the receipts' and invoices' key prefix
  char other_40[65];
};
struct polocrec_rec {
  char prefix[16];     // key: text (6) and the cross reference's reference (10)
  char text[6];        // blank on the receipts that count
  char other_22[21];
  char order_no[10];
  char filler_53;
  char line_no[4];
  char filler_58[5];
  double quantity;
  char filler_71[12];
};
struct polocinv_rec {
  char prefix[16];
  char other_16[23];
  char order_no[10];
  char filler_49;
  char line_no[4];
  char filler_54[7];
  double quantity;
  double value;  // the invoiced value (the row runs to 77 bytes to hold it)
};
#pragma pack(pop)
static_assert(sizeof(polocros_rec) == 105);
static_assert(offsetof(polocros_rec, line_no) == 11);
static_assert(offsetof(polocros_rec, reference) == 30);
static_assert(sizeof(polocrec_rec) == 83);
static_assert(offsetof(polocrec_rec, text) == 16);
static_assert(offsetof(polocrec_rec, order_no) == 43);
static_assert(offsetof(polocrec_rec, line_no) == 54);
static_assert(offsetof(polocrec_rec, quantity) == 63);
static_assert(sizeof(polocinv_rec) == 77);
static_assert(offsetof(polocinv_rec, value) == 69);
static_assert(offsetof(polocinv_rec, order_no) == 39);
static_assert(offsetof(polocinv_rec, line_no) == 50);
static_assert(offsetof(polocinv_rec, quantity) == 61);
