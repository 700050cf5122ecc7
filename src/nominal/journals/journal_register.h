// The journal register (nljreg.m, file 247): every journal number handed
// out, with its current status, so that no number is issued twice.
#pragma once

#include <cstddef>

inline constexpr int nljreg_file = 247;

#pragma pack(push, 1)
struct nljreg_rec {
  char journal[11];      // "%-10.10s"; key 1
  char filler_11[1];
  char status[2];        // "A", "D", "G", "P" or "U"
  char status_text[32];  // the text of the status's message
};
#pragma pack(pop)
static_assert(sizeof(nljreg_rec) == 46);
static_assert(offsetof(nljreg_rec, status) == 12);
static_assert(offsetof(nljreg_rec, status_text) == 14);

// -1 when the register on the handle holds the number, else 0 (also without
// a register); a register that fails ends the run (row_or_stop).
int nl_journal_registered(const char* journal, int register_handle);
// Records the number with the status letter ("G" generated, "U" unposted,
// "P" posted, "A" abandoned, "D" deleted; another letter leaves letter and
// text empty), rewriting the row when there is one. An unposted number is
// recorded only when system key "NLSEQJRN" is "YES". -1 when recorded, or
// when nothing is to be recorded (that number, or no register); 0 when the
// register failed (the status code tells how).
int nl_register_journal(const char* journal, int register_handle, const char* status);
