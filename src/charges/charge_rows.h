// Rows of the charge scheme tables that value a rule: its charge, the charge's
// details, their rates and rate lines, and base calculations with their
// formula lines.
#pragma once

#include <cstddef>

inline constexpr int cgchcode_file = 610;
inline constexpr int cgchgdet_file = 611;
inline constexpr int cgratcod_file = 612;
inline constexpr int cgratdet_file = 613;
inline constexpr int cgbascal_file = 614;
inline constexpr int cgbasseq_file = 615;

#pragma pack(push, 1)

// The charge of a rule; key 1 the charge code.
struct cgchcode_rec {
  char charge_code[9];
  char reserved_9[31];
  char effective_date[9];  // dd/mm/yy
  char gl_code[17];
  char split_discount[2];
  char threshold_kind[2];  // "T" banded, "C" cumulative
  char reserved_70[53];
};

// A charge detail; key 1 charge code + detail sequence.
struct cgchgdet_rec {
  char charge_code[8];
  char detail_sequence[5];
  char reserved_13[31];
  char rate_code[13];
  char base_calculation_id[13];
  char reserved_70[8];
  char free_multiple[2];   // "N", "Q" or "V"; thresholds: the threshold kind
  char reserved_80[9];
  char free_break[11];
  char free_break_unit[11];
  char free_hierarchy[11];
  char reserved_122[11];
};

// A rate; key 1 the rate code. Free-of-charge rates hold two blanks and the
// free product (20) from the qualifier on, "%-2.2s%-20.20s".
struct cgratcod_rec {
  char rate_code[13];
  char reserved_13[31];
  char rate_qualifier[11];  // "PERCENTAGE", "BASECURR", "TRANCURR" or a currency
  char reserved_55[12];
  char unit_flag[11];       // simple: per-unit "Y"/"N"; part/full, threshold: unit or currency
  char unit_code[7];        // simple charges
  char reserved_85[37];
};

// A rate line; key 1 rate code + rate sequence.
struct cgratdet_rec {
  char rate_code[12];
  char rate_sequence[5];
  char reserved_17[31];
  char rate_value[21];
  char band_low[11];        // thresholds; free of charge: currency of the value break
  char band_high[11];       // thresholds; free of charge: the value break
  char reserved_91[33];
};

// A base calculation; key 1 its id.
struct cgbascal_rec {
  char base_calculation_id[13];
  char reserved_13[39];
  char base_qualifier[11];
  char reserved_63[55];
};

// A line of base formula; key 1 base-calculation id (20) + line.
struct cgbasseq_rec {
  char base_calculation_id[20];
  char line[5];
  char reserved_25[31];
  char formula[101];
  char free_quantity[8];    // free-of-charge lines: the free quantity as entered
  char reserved_165[47];
};

#pragma pack(pop)

static_assert(sizeof(cgchcode_rec) == 123);
static_assert(offsetof(cgchcode_rec, effective_date) == 40);
static_assert(offsetof(cgchcode_rec, gl_code) == 49);
static_assert(offsetof(cgchcode_rec, split_discount) == 66);
static_assert(offsetof(cgchcode_rec, threshold_kind) == 68);
static_assert(sizeof(cgchgdet_rec) == 133);
static_assert(offsetof(cgchgdet_rec, rate_code) == 44);
static_assert(offsetof(cgchgdet_rec, base_calculation_id) == 57);
static_assert(offsetof(cgchgdet_rec, free_multiple) == 78);
static_assert(offsetof(cgchgdet_rec, free_break) == 89);
static_assert(offsetof(cgchgdet_rec, free_break_unit) == 100);
static_assert(offsetof(cgchgdet_rec, free_hierarchy) == 111);
static_assert(sizeof(cgratcod_rec) == 122);
static_assert(offsetof(cgratcod_rec, rate_qualifier) == 44);
static_assert(offsetof(cgratcod_rec, unit_flag) == 67);
static_assert(offsetof(cgratcod_rec, unit_code) == 78);
static_assert(sizeof(cgratdet_rec) == 124);
static_assert(offsetof(cgratdet_rec, rate_value) == 48);
static_assert(offsetof(cgratdet_rec, band_low) == 69);
static_assert(offsetof(cgratdet_rec, band_high) == 80);
static_assert(sizeof(cgbascal_rec) == 118);
static_assert(offsetof(cgbascal_rec, base_qualifier) == 52);
static_assert(sizeof(cgbasseq_rec) == 212);
static_assert(offsetof(cgbasseq_rec, formula) == 56);
static_assert(offsetof(cgbasseq_rec, free_quantity) == 157);
