// The lines of purchase invoices (poinvd.m) with the extension record that
// carries their analysis codes, and the invoice headers (poinvh.m).
#pragma once

#include <cstddef>

inline constexpr int poinvd_file = 49;
inline constexpr int poinvdx1_file = 399;
inline constexpr int poinvh_file = 50;

#pragma pack(push, 1)
struct poinvd_rec {
  char supplier[8];        // key 1: supplier, invoice and the line's number
  char invoice[14];
  char detail_number[2];
  char order_line[14];     // key 2: the order line, "%-10s%4d"
  char unused_38[6];
  char product[22];
  char description[22];
  char unit[18];
  double qty_invoiced;
  double base_price;
  double currency_price;
  char unused_130[54];
  double base_value;
  double currency_value;
  char value_flag[2];      // "N": the stored values count, else quantity x price
  char unused_202[29];
};
// The extension record of a purchase invoice line (78 bytes): the three
// analysis codes of extension table poinvdx1.m at 31, 42 and 53.
struct poinvd_xstruct {
  char other_columns[31];
  char analysis[3][11];
  char unused_64[14];
};
// The header of a purchase invoice (499 bytes), as far as the linked
// invoice enquiry shows it.
struct poinvh_rec {
  char supplier[8];        // key 1: supplier and invoice
  char invoice[14];
  char unused_22[74];
  char currency[4];
  char unused_100[38];
  char our_reference[21];
  char unused_159[5];
  char status[2];
  char unused_166[12];
  char invoice_date[9];
  char unused_187[31];
  char next_id[11];
  char unused_229[270];
};
#pragma pack(pop)
static_assert(sizeof(poinvh_rec) == 499);
static_assert(offsetof(poinvh_rec, currency) == 96);
static_assert(offsetof(poinvh_rec, our_reference) == 138);
static_assert(offsetof(poinvh_rec, status) == 164);
static_assert(offsetof(poinvh_rec, invoice_date) == 178);
static_assert(offsetof(poinvh_rec, next_id) == 218);
static_assert(sizeof(poinvd_rec) == 231);
static_assert(offsetof(poinvd_rec, order_line) == 24);
static_assert(offsetof(poinvd_rec, product) == 44);
static_assert(offsetof(poinvd_rec, qty_invoiced) == 106);
static_assert(offsetof(poinvd_rec, base_value) == 184);
static_assert(offsetof(poinvd_rec, value_flag) == 200);
static_assert(sizeof(poinvd_xstruct) == 78);
static_assert(offsetof(poinvd_xstruct, analysis) == 31);
