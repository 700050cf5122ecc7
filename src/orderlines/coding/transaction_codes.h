// The nominal ledger's transaction codes (bsexhib.m in a data directory the
// caller names: the nominal ledger's, NLFilesDir()): validating a code and
// the look-up window over open codes.
#pragma once

#include <cstddef>

inline constexpr const char* bsexhib_table = "bsexhib.m";

#pragma pack(push, 1)
struct tranco_rec {
  char code[11];                // key 1
  char description[41];
  char unused_52[41];
  char type[4];
  char unused_97[55];
  char status[1];               // "C" closed
  char unused_153[10];
  char last_open_date[9];
  char unused_172[128];
};
#pragma pack(pop)
static_assert(sizeof(tranco_rec) == 300);
static_assert(offsetof(tranco_rec, type) == 93);
static_assert(offsetof(tranco_rec, status) == 152);
static_assert(offsetof(tranco_rec, last_open_date) == 163);

// -1 when the code exists and is not closed; 0 when it is empty, missing or
// closed, or the table cannot be opened (pop-up "tranco_file").
int tranco_valid(const char* directory, const char* code);
// The window over the open codes from the code (11 bytes, in and out): -1
// when F9 chose one, else 0.
int tranco_browse(const char* directory, char* code, const char* title);
// Record filter of the window: 0 for a closed code.
int tranco_open_filter(char* row);
