// The vote-ledger mapping rows (gclist.m): the vote code a nominal account
// of a company maps to under a plan and mapping code.
#pragma once

#include <cstddef>

inline constexpr int gclist_file = 703;

#pragma pack(push, 1)
struct gclist_rec {
  char plan[4];          // key: plan, mapping code, company, nominal account
  char code[4];
  char company[8];
  char account[16];
  char key_end;
  char mapped[17];       // the vote code (a nominal account of the vote-ledger company)
  char other_columns[37];
};
#pragma pack(pop)
static_assert(sizeof(gclist_rec) == 87);
static_assert(offsetof(gclist_rec, mapped) == 33);

// Reads the mapping row of plan, code, company and account through the
// handle of gclist.m: true when found.
bool vl_mapping_read(int handle, const char* plan, const char* code, const char* company, const char* account,
                     gclist_rec* row);
