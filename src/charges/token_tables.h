// The token tables: cgtoken.m gives a token name its kind word, cgtkxref.m
// the table and columns a token is read from, per charge class and option.
#pragma once

#include <cstddef>

inline constexpr int cgtoken_file = 617;
inline constexpr int cgtkxref_file = 618;

#pragma pack(push, 1)

// Key 1 the token name (20).
struct cgtoken_rec {
  char token_name[21];   // without condition-group prefix
  char kind_word[21];    // "UNITVAL", "CURRVAL", "SUM" ...
};

// Key 1 the first 48 characters; the n-th row of a token gives column n.
struct cgtkxref_rec {
  char charge_class[4];  // four blanks: every class
  char option_name[20];
  char token_name[20];
  char order[4];
  char key_end[1];
  char table_name[21];
  char column_name[21];
};

#pragma pack(pop)

static_assert(sizeof(cgtoken_rec) == 42);
static_assert(offsetof(cgtoken_rec, kind_word) == 21);
static_assert(sizeof(cgtkxref_rec) == 91);
static_assert(offsetof(cgtkxref_rec, token_name) == 24);
static_assert(offsetof(cgtkxref_rec, order) == 44);
static_assert(offsetof(cgtkxref_rec, table_name) == 49);
static_assert(offsetof(cgtkxref_rec, column_name) == 70);

// Read a row by key 1 in mode "D" or "N" (the key buffer, 121 bytes, gets
// the found key back), from the table's cache when it is built, else from
// the table: -1 when a row was read, else 0 (from the table with the status
// code telling a missing row from a failed table).
int CGReadTokenRow(const char* mode, char* key, cgtoken_rec* row);
int CGReadTokenXref(const char* mode, char* key, cgtkxref_rec* row);

// Loads each token table into its cache when not yet there ("CGCACHE" "Y");
// frees both caches.
void CGCacheTokens();
void CGFreeTokenCaches();
