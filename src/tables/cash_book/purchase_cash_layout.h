// Purchase-ledger cash rows (plcash.m, file 409): callers work with the
// native row; on SQL tables (Ansisql) the stored row has no per-entry texts.
// Every routine leaves the status in the status code and returns it.
#pragma once

#include <cstddef>

#include "src/tables/layout_access.h"

inline constexpr int plcash_file = 409;
inline constexpr unsigned plcash_x_size = 919;

#pragma pack(push, 1)
// Bytes 0 to 907, the same in both layouts.
struct plcash_common {
  char key[30];          // prefix (6), supplier (8), reference (10), "/" and the row number; key 1
  char common_30[878];
};
// The fields after the common part, the same in both layouts.
struct plcash_tail {
  char code[4];
  char text_8[9];
  char text_2[3];
  char text_4[5];
  char entry_codes[31][2];
  double entry_amounts[31];
  char closing_text[17];
};
struct plcash_rec {
  plcash_common common;
  char entry_texts[31][18];  // native only
  plcash_tail tail;
};
struct plcash_sql_rec {
  plcash_common common;
  plcash_tail tail;
};
#pragma pack(pop)
static_assert(sizeof(plcash_common) == 908);
static_assert(sizeof(plcash_rec) == 1814);
static_assert(offsetof(plcash_rec, tail) == 1466);
static_assert(offsetof(plcash_rec, tail.entry_codes) == 1487);
static_assert(offsetof(plcash_rec, tail.entry_amounts) == 1549);
static_assert(offsetof(plcash_rec, tail.closing_text) == 1797);
static_assert(sizeof(plcash_sql_rec) == 1256);
static_assert(offsetof(plcash_sql_rec, tail.entry_codes) == 929);

// Fills the SQL row from the native row (non-zero direction) or back, the
// destination cleared first.
void plcash_map(int direction, void* sql_row, void* native_row);

DECLARE_LAYOUT_READS(plcash)
// The forms with an extension record select every active extension table of
// plcash.m first.
int plcash_AReadxD(int handle, char* key, int lock, void* record, void* xstruct);
int plcash_AReadxN(int handle, char* key, int lock, void* record, void* xstruct);
int plcash_AReadxKeyD(int handle, char* key, int key_no, int lock, void* record, void* xstruct);
int plcash_AReadxKeyN(int handle, char* key, int key_no, int lock, void* record, void* xstruct);
// The next row by key 1 through instance 0 of the file, without lock, marked
// for clear-down: plcash.m with its extension record, any other file plainly;
// on SQL tables converted from this layout either way.
int plcash_ReadNext(int file, char* key, void* record, void* xstruct);
int plcash_AWrite(int handle, void* record);   // write flag 1
int plcash_AWrite0(int handle, void* record);  // write flag 0
int plcash_AWritex(int handle, void* record, void* xstruct);
int plcash_ARewrite(int handle, void* record);
int plcash_ARewritex(int handle, void* record, void* xstruct);
