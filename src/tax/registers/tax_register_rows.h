// The tax registers (ceregs.m) and the last protocol number of each register
// (cevprot.m): rows and file numbers.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int ceregs_file = 102;
inline constexpr int cevprot_file = 103;
// Protocol numbers are handed out as 10-character texts.
inline constexpr int protocol_number_width = 10;

#pragma pack(push, 1)
struct ceregs_rec {
  char register_code[4];  // key 1 "%-3.3s"
  char description[31];
  char type[2];           // "N" normal; "C" and "P" point to a normal register
  char normal_reg[4];     // the normal register of a "C" or "P" register
};
struct cevprot_rec {
  char register_code[4];  // key 1 "%-3.3s"
  char last_number[11];   // last protocol number given
  std::int32_t last_day;  // day number of the document date of that number
};
#pragma pack(pop)
static_assert(sizeof(ceregs_rec) == 41);
static_assert(offsetof(ceregs_rec, type) == 35);
static_assert(offsetof(ceregs_rec, normal_reg) == 37);
static_assert(sizeof(cevprot_rec) == 19);
static_assert(offsetof(cevprot_rec, last_number) == 4);
static_assert(offsetof(cevprot_rec, last_day) == 15);
