// The in-memory records of the charge screens: the block of fields of the
// simple and part/full screens, and the lines of threshold and free-of-charge
// charges. Both are 97 bytes and share the places of their common fields.
#pragma once

#include <cstddef>

#pragma pack(push, 1)

// The fields of the simple and part/full screens.
struct charge_block_rec {
  char reserved_0[5];
  char rate_qualifier[11];  // "PERCENTAGE", "BASECURR", "TRANCURR" or a currency
  char reserved_16[12];
  char split_discount[2];
  char amount[11];          // simple: the amount or percentage as entered
  char reserved_41[10];
  char unit[7];             // simple: the unit; part/full: the unit type
  double part;              // part/full: the value of part units
  double full;              // part/full: the value of full units
  char per_unit[2];         // simple: "Y"/"N"
  char reserved_76[21];
};

// A line of a threshold or free-of-charge charge (a list unique on the line
// number). The fields of the whole charge are read from the first line.
struct charge_line_rec {
  char line_number[5];
  char rate_qualifier[11];  // threshold
  char reserved_16[12];
  char split_discount[2];   // threshold
  char value[9];            // threshold: value or percentage; free of charge: the free quantity (7)
  char reserved_39[12];
  char unit[7];             // threshold: unit or currency; free of charge: unit of the free quantity
  double band_low;          // threshold
  double band_high;         // threshold
  char kind[2];             // threshold: "T" banded or "C" cumulative; free of charge: multiple
  char product[21];         // free of charge: the free product
};

#pragma pack(pop)

static_assert(sizeof(charge_block_rec) == 97);
static_assert(offsetof(charge_block_rec, rate_qualifier) == 5);
static_assert(offsetof(charge_block_rec, split_discount) == 28);
static_assert(offsetof(charge_block_rec, amount) == 30);
static_assert(offsetof(charge_block_rec, unit) == 51);
static_assert(offsetof(charge_block_rec, part) == 58);
static_assert(offsetof(charge_block_rec, full) == 66);
static_assert(offsetof(charge_block_rec, per_unit) == 74);
static_assert(sizeof(charge_line_rec) == 97);
static_assert(offsetof(charge_line_rec, rate_qualifier) == 5);
static_assert(offsetof(charge_line_rec, split_discount) == 28);
static_assert(offsetof(charge_line_rec, value) == 30);
static_assert(offsetof(charge_line_rec, unit) == 51);
static_assert(offsetof(charge_line_rec, band_low) == 58);
static_assert(offsetof(charge_line_rec, band_high) == 66);
static_assert(offsetof(charge_line_rec, kind) == 74);
static_assert(offsetof(charge_line_rec, product) == 76);
