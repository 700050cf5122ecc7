// Journal rows (nljrn.m, file 205, and the journal audit nljaud.m, file 203):
// callers always work with the native row of 31 line entries; on SQL tables
// (Ansisql) the stored row carries 10. Every read, write and rewrite of these
// tables passes through the routines here, which leave the status in the
// status code and return it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/tables/layout_access.h"

inline constexpr int nljrn_file = 205;
inline constexpr int nljaud_file = 203;
inline constexpr unsigned nljrn_x_size = 2522;  // the extension record of nljrn.m

#pragma pack(push, 1)
template <int Lines>
struct nljrn_layout {
  char key[16];                     // journal number (10), "/" and the row number (3); key 1
  char date[10];
  char description[22];
  char hold_indicator[2];           // "A" abandoned, "D" deleted, "H" held
  char header_50[12];
  char expiry_date[9];
  char header_71[21];
  char header_92[6];
  char line_account[Lines][18];     // nominal account code
  double line_base_amount[Lines];   // the line amount converted into base currency
  char line_code[Lines][4];
  double line_value[Lines];
  char line_description[Lines][22];
  char journal_code[4];
  char journal_date[10];
  char journal_texts[2][26];
  char line_attribute[Lines][4];    // taken from the nominal account
  char line_currency[Lines][4];
  char line_currency_type[Lines][4];
  char line_code1[Lines][2];
  char line_code2[Lines][2];
  char line_rate_operator[Lines][2];  // "*" or "/"
  char line_code3[Lines][2];
  char journal_codes[3][12];
  double line_amount[Lines];        // in the line's currency
  double line_second_value[Lines];
  double line_rate[Lines];
  char trailer_code[2];
  char trailer_text[11];
  char trailer_flag[2];
  std::int32_t trailer_number;
  char reserved[44];                // not carried between the layouts
};
#pragma pack(pop)
using nljrn_rec = nljrn_layout<31>;
using nljrn_sql_rec = nljrn_layout<10>;
static_assert(sizeof(nljrn_rec) == 3487);
static_assert(offsetof(nljrn_rec, line_account) == 98);
static_assert(offsetof(nljrn_rec, line_base_amount) == 656);
static_assert(offsetof(nljrn_rec, line_description) == 1276);
static_assert(offsetof(nljrn_rec, journal_code) == 1958);
static_assert(offsetof(nljrn_rec, line_attribute) == 2024);
static_assert(offsetof(nljrn_rec, line_code3) == 2582);
static_assert(offsetof(nljrn_rec, journal_codes) == 2644);
static_assert(offsetof(nljrn_rec, line_amount) == 2680);
static_assert(offsetof(nljrn_rec, line_rate) == 3176);
static_assert(offsetof(nljrn_rec, trailer_number) == 3439);
static_assert(sizeof(nljrn_sql_rec) == 1303);
static_assert(offsetof(nljrn_sql_rec, line_base_amount) == 278);
static_assert(offsetof(nljrn_sql_rec, journal_code) == 698);
static_assert(offsetof(nljrn_sql_rec, line_attribute) == 764);
static_assert(offsetof(nljrn_sql_rec, journal_codes) == 964);
static_assert(offsetof(nljrn_sql_rec, line_rate) == 1160);
static_assert(offsetof(nljrn_sql_rec, trailer_number) == 1255);

// Fills the SQL row from the native row (non-zero direction) or the native
// row from the SQL row, the destination cleared first: the header as bytes,
// then every field the SQL row carries (its 10 line entries).
void nljrn_map(int direction, void* sql_row, void* native_row);

// Reads by key 1 or by the caller's key number; on SQL tables a read that
// fails leaves the record untouched.
DECLARE_LAYOUT_READS(nljrn)
// The forms with an extension record work on nljrn.m and select every active
// extension table first.
int nljrn_AReadxD(int handle, char* key, int lock, void* record, void* xstruct);
int nljrn_AReadxN(int handle, char* key, int lock, void* record, void* xstruct);
int nljrn_AReadxP(int handle, char* key, int lock, void* record, void* xstruct);
int nljrn_AReadxKeyD(int handle, char* key, int key_no, int lock, void* record, void* xstruct);
int nljrn_AReadxKeyN(int handle, char* key, int key_no, int lock, void* record, void* xstruct);
int nljrn_AReadxKeyP(int handle, char* key, int key_no, int lock, void* record, void* xstruct);
int nljrn_AReadxKeyF(int handle, char* key, int key_no, int lock, void* record, void* xstruct);
int nljrn_AReadxKeyL(int handle, char* key, int key_no, int lock, void* record, void* xstruct);
// Writes with write flag 1 (the forms ending in 0 with 0), rewrites with 1.
int nljrn_AWrite(int handle, void* record);
int nljrn_AWrite0(int handle, void* record);
int nljrn_AWritex(int handle, void* record, void* xstruct);
int nljrn_AWritex0(int handle, void* record, void* xstruct);
int nljrn_ARewrite(int handle, void* record);
int nljrn_ARewritex(int handle, void* record, void* xstruct);

// A journal row's usable line entries: native 1 to 30 (entry 0 is no line),
// SQL 0 to 9. Programs start at nljrn_first_line and stop after
// nljrn_line_count entries; a longer journal goes on in the next row.
int nljrn_line_count();  // 30 native, 10 SQL
int nljrn_line_limit();  // 31 native, 10 SQL
int nljrn_first_line();  // 1 native, 0 SQL
