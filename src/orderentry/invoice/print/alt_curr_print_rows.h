// The print settings of alternative-currency amounts (cealtrp.m): per
// program, and per customer or for all the program's customers, whether
// converted line amounts and totals are printed.
#pragma once

#include <cstddef>

inline constexpr int cealtrp_file = 911;
inline constexpr const char* cealtrp_table = "cealtrp.m";
inline constexpr const char* cealtrp_directory_key = "CEFILESDD";

#pragma pack(push, 1)
struct alt_curr_print_row {
  char program[20];      // key 1: the application name, blank-padded
  char customer[20];     // key 1: the customer, all blanks for the program's default
  char key_end[1];
  char print_lines[2];   // "Y": converted line amounts
  char print_totals[2];  // "Y": converted totals
  char unused_45[12];
};
#pragma pack(pop)
static_assert(sizeof(alt_curr_print_row) == 57);
static_assert(offsetof(alt_curr_print_row, customer) == 20);
static_assert(offsetof(alt_curr_print_row, key_end) == 40);
static_assert(offsetof(alt_curr_print_row, print_lines) == 41);
static_assert(offsetof(alt_curr_print_row, print_totals) == 43);
