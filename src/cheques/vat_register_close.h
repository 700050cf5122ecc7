// Closing dates of VAT registers (cevregc.m): a register closed for a date
// takes no more documents of that date.
#pragma once

#include <cstddef>

inline constexpr int cevregc_file = 1112;

#pragma pack(push, 1)
struct cevregc_rec {
  char code[4];          // key 1: the register, 3 characters
  char closing_date[10]; // dd/mm/yy; blank: never closed
};
#pragma pack(pop)
static_assert(sizeof(cevregc_rec) == 14);
static_assert(offsetof(cevregc_rec, closing_date) == 4);

// -1 (after the pop-up "vat_reg_close" with the code) when the register's
// closing date is set and the date is not after it; 0 for a blank register
// code, a register without a row or closing date, or a blank date.
int vat_reg_closed(const char* register_code, const char* date);
