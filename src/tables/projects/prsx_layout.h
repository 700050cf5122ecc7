// The project source extension rows of journal pages (prsx.m, file 410):
// per journal line the references, description, source ledger, date, further
// code, unit, quantity and rate. Callers always work with the native record
// of 31 lines; when the company's data lie in SQL (Ansisql) the stored row
// holds only the first 10, and the read, rewrite and write of the family
// convert through a scratch row of that layout.
#pragma once

#include <cstddef>

#include "src/tables/table_family.h"

inline constexpr int prsx_file = 410;
inline constexpr int prsx_native_lines = 31;
inline constexpr int prsx_sql_lines = 10;

#pragma pack(push, 1)
template <int Lines>
struct prsx_layout {
  char key[15];                    // journal number, "/", number (key 1)
  char reference[Lines][11];
  char description[Lines][41];
  char second_reference[Lines][11];
  char source_ledger[Lines][3];
  char date[Lines][9];
  char further_code[Lines][11];
  char unit[Lines][11];
  double quantity[Lines];
  double rate[Lines];
};
#pragma pack(pop)
using prsx_rec = prsx_layout<prsx_native_lines>;
using prsx_sql_rec = prsx_layout<prsx_sql_lines>;
static_assert(sizeof(prsx_rec) == 3518);
static_assert(offsetof(prsx_rec, description) == 356);
static_assert(offsetof(prsx_rec, second_reference) == 1627);
static_assert(offsetof(prsx_rec, source_ledger) == 1968);
static_assert(offsetof(prsx_rec, date) == 2061);
static_assert(offsetof(prsx_rec, further_code) == 2340);
static_assert(offsetof(prsx_rec, unit) == 2681);
static_assert(offsetof(prsx_rec, quantity) == 3022);
static_assert(offsetof(prsx_rec, rate) == 3270);
static_assert(sizeof(prsx_sql_rec) == 1145);
static_assert(offsetof(prsx_sql_rec, description) == 125);
static_assert(offsetof(prsx_sql_rec, second_reference) == 535);
static_assert(offsetof(prsx_sql_rec, source_ledger) == 645);
static_assert(offsetof(prsx_sql_rec, date) == 675);
static_assert(offsetof(prsx_sql_rec, further_code) == 765);
static_assert(offsetof(prsx_sql_rec, unit) == 875);
static_assert(offsetof(prsx_sql_rec, quantity) == 985);
static_assert(offsetof(prsx_sql_rec, rate) == 1065);

// The record is a prsx_rec. Under SQL storage a read copies the key and lines
// 1 to 10 of the scratch row into the record whatever the read's outcome
// (after a failure they come back empty), leaving lines 11 to 31 as they
// were; a rewrite or write stores lines 1 to 10 only.
DECLARE_TABLE_ROWS(prsx)
