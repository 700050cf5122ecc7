// The discount analysis of invoiced lines (opsadisc.m): one row per money
// discount of a line, under the line's sales-analysis key.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int opsadisc_file = 627;

#pragma pack(push, 1)
// The fields of the line's sales-analysis record that key its discount rows.
struct discount_analysis_source {
  char customer[10];
  char warehouse[4];
  char product[22];
  std::int32_t number;
  char code[7];
};

// One discount of an invoiced line (85 bytes).
struct opsadisc_rec {
  char analysis_key[49];  // customer 8, warehouse 2, product 20, number 6, code 6, running number 6
  char scheme_code[5];
  double amount;          // in base currency; a credit note's is negated
  char currency[4];
  char reserved[19];
};
#pragma pack(pop)
static_assert(offsetof(discount_analysis_source, warehouse) == 10);
static_assert(offsetof(discount_analysis_source, product) == 14);
static_assert(offsetof(discount_analysis_source, number) == 36);
static_assert(offsetof(discount_analysis_source, code) == 40);
static_assert(sizeof(opsadisc_rec) == 85);
static_assert(offsetof(opsadisc_rec, scheme_code) == 49);
static_assert(offsetof(opsadisc_rec, amount) == 54);
static_assert(offsetof(opsadisc_rec, currency) == 62);

// Writes one row per active "DISC" row of the line that is not free of
// charge, numbered from 1. The number written, or -1 when a discount could
// not be read or a row written: the open transaction is then marked failed.
int discount_sales_analysis(const char* line_key, const discount_analysis_source* analysis);
