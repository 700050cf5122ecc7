// The analysis files of the ledgers (slanal.m, planal.m, nlanal.m): three
// analysis codes per analysis line of a document, keyed by the document's
// two key parts and the line number.
#pragma once

#include <cstddef>

inline constexpr int slanal_file = 479;
inline constexpr int nlanal_file = 733;
inline constexpr int planal_file = 749;

inline constexpr int analysis_key_length = 24;
inline constexpr int analysis_code_size = 11;  // 10 characters and the end byte

#pragma pack(push, 1)
struct analysis_row {
  char first_part[10];   // customer, supplier or journal
  char second_part[10];  // invoice or page
  char line_number[4];   // "%4d"
  char key_end;
  char code[3][analysis_code_size];
};
#pragma pack(pop)
static_assert(sizeof(analysis_row) == 58);
static_assert(offsetof(analysis_row, key_end) == analysis_key_length);
static_assert(offsetof(analysis_row, code) == 25);
