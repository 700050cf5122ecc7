// Indian excise: excise codes of ceexcod.m and the excise of a value.
#pragma once

#include <cstddef>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"

inline constexpr int ceexcod_file = 191;

#pragma pack(push, 1)
struct ceexcod_rec {
  char excise_code[4];        // key 1, "%-3.3s"
  char description[21];
  char unused_25[17];
  char excise_disc_flag[2];   // "Y": the code's excise is off
  char unused_44[22];
  double excise_pct;
};
#pragma pack(pop)
static_assert(sizeof(ceexcod_rec) == 74);
static_assert(offsetof(ceexcod_rec, excise_disc_flag) == 42);
static_assert(offsetof(ceexcod_rec, excise_pct) == 66);

// The surcharge columns beside an excise code (cesurch.m, DA0690).
inline constexpr int cesurch_file = 868;

#pragma pack(push, 1)
struct ceexcod_xstruct {
  double surcharge;
  char description[31];
  char gl_code[17];
  char percent_kind[2];  // "y": the surcharge typed is an amount
};
#pragma pack(pop)
static_assert(sizeof(ceexcod_xstruct) == 58);

// The surcharge row of an excise code (its code row with the surcharge
// columns beside it) into surcharge: 0 when found, dbstatus::missing for a
// blank code or one not on file, another negative status when the read
// failed.
int surcharge_row(const char* code, ceexcod_xstruct* surcharge);

// 1 when the code's row is found (into record); 0 for a blank or missing
// code, with the pop-up "exc_code_missing" when asked.
int excise_code_read(const char* code, ceexcod_rec* record, int show);
// The code's rate; 0 when blank or missing.
double excise_rate(const char* code);
// The excise of a value for the line extension's code and indicators.
double excise_amount(double value, const opdet_xstruct* extension, int decimals);
// Stores the excise of the value, at the extension's own excise_rate, in its
// excise_amount.
void excise_line_amount(opdet_xstruct* extension, double value, int decimals);
// The line's assessable value for the quantity: the extension's assessable
// unit value when feature DA0690 is installed, else the line's net price.
double excise_base_value(const opdet_rec* line, const opdet_xstruct* extension, double quantity);
