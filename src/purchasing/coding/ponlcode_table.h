// The nominal codings of purchase document lines (ponlcode.m): one row per
// code a line is charged to, with the extension of its retention and VAT.
#pragma once

#include <cstddef>

inline constexpr int ponlcode_file = 27;
inline constexpr int ponlcodg_file = 217;
inline constexpr int ponlcodrx_file = 470;
inline constexpr std::size_t ponlcode_size = 85;
inline constexpr std::size_t ponlcode_xstruct_size = 55;
inline constexpr int ponlcode_key_length = 29;

#pragma pack(push, 1)
// Key 1 the first 29 characters: "%c%-22.22s%06d" of the line's type letter
// ("O" order, "R" requisition, "I" invoice, "S" schedule, "T" invoice line),
// its reference and the coding's sequence within the line.
struct ponlcode_rec {
  char type[1];
  char reference[22];
  char sequence[6];
  char key_end[1];
  char nominal_code[17];
  char job_code[11];
  char job_expense[11];
  double value;        // document currency
  double base_value;
};
struct ponlcode_xstruct {
  char retention_code[4];   // ponlcodg.m
  char retention_type[11];
  double non_recov_vat;
  double recovvat;          // ponlcodrx.m
  double entered;           // ponliv.m
  double goodsvalue;
  double vatvalue;
};
// The legal-paper record of a coding (record type 17): the coding's key with
// its terminator, the text "n" and the amount the caller gives.
struct ponlcol_rec {
  char key[30];
  char flag[2];
  double amount;
};
#pragma pack(pop)
static_assert(sizeof(ponlcol_rec) == 40);
static_assert(offsetof(ponlcol_rec, flag) == 30);
static_assert(offsetof(ponlcol_rec, amount) == 32);
static_assert(sizeof(ponlcode_rec) == ponlcode_size);
static_assert(offsetof(ponlcode_rec, sequence) == 23);
static_assert(offsetof(ponlcode_rec, nominal_code) == 30);
static_assert(offsetof(ponlcode_rec, job_code) == 47);
static_assert(offsetof(ponlcode_rec, job_expense) == 58);
static_assert(offsetof(ponlcode_rec, value) == 69);
static_assert(offsetof(ponlcode_rec, base_value) == 77);
static_assert(sizeof(ponlcode_xstruct) == ponlcode_xstruct_size);
static_assert(offsetof(ponlcode_xstruct, retention_type) == 4);
static_assert(offsetof(ponlcode_xstruct, non_recov_vat) == 15);
static_assert(offsetof(ponlcode_xstruct, recovvat) == 23);
static_assert(offsetof(ponlcode_xstruct, entered) == 31);
static_assert(offsetof(ponlcode_xstruct, vatvalue) == 47);
