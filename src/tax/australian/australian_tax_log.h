// The log of taxed invoice lines under Australian sales tax (opsatax.m), and
// the flag that asks for its print.
#pragma once

#include <cstddef>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"

inline constexpr const char* opsatax_table = "opsatax.m";
inline constexpr std::size_t opsahist_row_size = 283;

#pragma pack(push, 1)
struct opsatax_rec {
  char history_36[12];     // from the sales-history row: 11 characters at 36
  char history_0[10];      // 9 characters at 0
  char history_48[10];     // 9 characters at 48
  char vat_code[4];
  char history_text[24];   // the texts at 10 and 14 joined, 23 characters
  char order_no[12];
  char tax_type[11];
  char sale_type[2];
  char vat_ind[2];
  char unused_87[48];
  double history_58;       // the double at 58 of the sales-history row
  double taxable_value;
  double tax_rate;
  double history_66;       // the double at 66 of the sales-history row
  double tax_amount;       // negated on a credit note
  double total;            // history_66 plus the signed tax amount
};
#pragma pack(pop)
static_assert(sizeof(opsatax_rec) == 183);
static_assert(offsetof(opsatax_rec, vat_code) == 32);
static_assert(offsetof(opsatax_rec, history_text) == 36);
static_assert(offsetof(opsatax_rec, order_no) == 60);
static_assert(offsetof(opsatax_rec, tax_type) == 72);
static_assert(offsetof(opsatax_rec, sale_type) == 83);
static_assert(offsetof(opsatax_rec, vat_ind) == 85);
static_assert(offsetof(opsatax_rec, history_58) == 135);
static_assert(offsetof(opsatax_rec, total) == 175);

// Writes the line's log row from its sales-history row (283 bytes) unless
// it is a bundle component ("b" or "B" marker), then sets the print flag.
void aus_tax_log(const char* history_row, const ophead_rec* header, const opdet_rec* line);
// Once per run sets the system key "OPSTAXPRT" to "NO", creating it.
void aus_tax_print_flag();
