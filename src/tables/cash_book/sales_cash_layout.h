// Sales-ledger cash rows (slcash.m, file 488, and the refund details
// slrefd.m, file 793): callers work with the native row; on SQL tables
// (Ansisql) the stored row has no per-entry texts and no reserved tail.
// Routines with the slrefd flag work on slrefd.m when it is non-zero. Writes
// and rewrites of slcash.m keep the cash history (src/tables/cash_book/cash_history.h).
// Every routine leaves the status in the status code and returns it.
#pragma once

#include <cstddef>

inline constexpr int slcash_file = 488;
inline constexpr int slrefd_file = 793;
inline constexpr unsigned slcash_x_size = 1000;

#pragma pack(push, 1)
// Bytes 0 to 908, the same in both layouts.
struct slcash_common {
  char key[30];         // prefix (6, the kind first: "SC", "SJ", "SR"), account (8),
                        // reference (10), "/" and the row number ("001" first); key 1
  char common_30[58];
  char currency[4];     // 88
  char common_92[817];
};
// The fields after the common part, the same in both layouts.
struct slcash_tail {
  char code[4];
  char text_8[9];
  char text_2[3];
  char text_4[5];
  char flag[1];
  double value;
  char entry_codes[31][2];
  double entry_amounts[31];
  char closing_text[17];
};
struct slcash_rec {
  slcash_common common;
  char entry_texts[31][18];  // native only
  slcash_tail tail;
  char reserved[128];        // not carried between the layouts
};
struct slcash_sql_rec {
  slcash_common common;
  slcash_tail tail;
};
#pragma pack(pop)
static_assert(sizeof(slcash_common) == 909);
static_assert(offsetof(slcash_common, currency) == 88);
static_assert(sizeof(slcash_rec) == 1952);
static_assert(offsetof(slcash_rec, tail) == 1467);
static_assert(offsetof(slcash_rec, tail.flag) == 1488);
static_assert(offsetof(slcash_rec, tail.entry_codes) == 1497);
static_assert(offsetof(slcash_rec, tail.entry_amounts) == 1559);
static_assert(offsetof(slcash_rec, tail.closing_text) == 1807);
static_assert(sizeof(slcash_sql_rec) == 1266);
static_assert(offsetof(slcash_sql_rec, tail.value) == 931);
static_assert(offsetof(slcash_sql_rec, tail.entry_codes) == 939);

// Fills the SQL row from the native row (non-zero direction) or back, the
// destination cleared first.
void slcash_map(int direction, void* sql_row, void* native_row);

// With an extension record the reads go through FileReadx of slcash.m (or
// slrefd.m) after selecting that table's extension tables; without one they
// are plain reads of the handle.
int slcash_AReadD(int handle, char* key, int lock, void* record, void* xstruct, int slrefd);
int slcash_AReadN(int handle, char* key, int lock, void* record, void* xstruct, int slrefd);
int slcash_AReadP(int handle, char* key, int lock, void* record, void* xstruct);
int slcash_AReadF(int handle, char* key, int lock, void* record, void* xstruct);
int slcash_AReadL(int handle, char* key, int lock, void* record, void* xstruct);
int slcash_AReadKeyD(int handle, char* key, int key_no, int lock, void* record, void* xstruct, int slrefd);
int slcash_AReadKeyN(int handle, char* key, int key_no, int lock, void* record, void* xstruct, int slrefd);
int slcash_AReadKeyP(int handle, char* key, int key_no, int lock, void* record, void* xstruct);
int slcash_AReadKeyF(int handle, char* key, int key_no, int lock, void* record, void* xstruct);
int slcash_AReadKeyL(int handle, char* key, int key_no, int lock, void* record, void* xstruct);
// The next row by key 1 through instance 0, without lock, marking the row for
// clear-down and filling every active extension table's columns.
int slcash_FileReadxN(char* key, void* record, void* xstruct, int slrefd);
// Write flag 1, then the cash history of a first row (not for slrefd.m, and
// not after a failed write); AWrite0 writes with flag 0 and keeps no history.
int slcash_AWrite(int handle, void* record, void* xstruct, int slrefd);
int slcash_AWrite0(int handle, void* record, void* xstruct);
int slcash_ARewrite(int handle, void* record, void* xstruct, int slrefd);
