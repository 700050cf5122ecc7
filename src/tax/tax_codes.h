// The sales-tax codes (cestax.m) with their product exemptions (cestaxe.m)
// and the withholding-tax codes (cewtax.m).
#pragma once

#include <cstddef>

inline constexpr int cestax_file = 523;
inline constexpr int cewtax_file = 535;
inline constexpr int cestaxe_file = 524;

#pragma pack(push, 1)
struct cestax_rec {
  char code[4];            // key 1
  char description[31];
  char nominal_code[28];
  double threshold;        // the part of the taxable value free of tax
  double rate;             // per cent
  double minimum;          // tax below it is not charged
};
// A withholding-tax code: its key and the text the tax analysis lines show.
struct cewtax_rec {
  char code[4];            // key 1
  char unused_4[50];
  char text[11];
};
#pragma pack(pop)
static_assert(sizeof(cestax_rec) == 87);
static_assert(offsetof(cestax_rec, nominal_code) == 35);
static_assert(offsetof(cestax_rec, threshold) == 63);
static_assert(offsetof(cestax_rec, minimum) == 79);
static_assert(offsetof(cewtax_rec, text) == 54);

// A product exempt from a sales-tax code: key "%-3.3s%-20.20s".
#pragma pack(push, 1)
struct cestaxe_rec {
  char code[3];
  char product[20];
  char key_end;
};
#pragma pack(pop)
static_assert(sizeof(cestaxe_rec) == 24);
