// Remittance files: the queue of freshly made payment letters waiting to be
// printed, one 16-byte row per letter keyed by print class and letter
// number. The same format lies in three data directories, each with its own
// remembered file.
#pragma once

#include <cstddef>

#include "src/cheques/letters/letter_generation_call.h"

#pragma pack(push, 1)
struct remit_rec {
  char print_class[2];   // "00" to "14"
  char letter_no[10];
  char end_of_text;
  char reserved;
  char remit_code[2];    // one character and its end
};
#pragma pack(pop)
static_assert(sizeof(remit_rec) == 16);
static_assert(offsetof(remit_rec, remit_code) == 14);

// The file's holder: action 1 opens the named file (mode 0 only checks it
// exists; mode 2 holds it alone, waiting on "papfile_locked" while another
// user does: inside a transaction a bounded wait asking nobody, the message
// told after it), 2 closes it, 4 adopts the mode as the handle, anything else
// answers the handle. -1 when it cannot be opened or is closed.
int remit_file(remit_dir dir, const char* name, int action, int mode);
// Creates and drops the named file in the directory.
int remit_create(remit_dir dir, const char* name);
int remit_drop(remit_dir dir, const char* name);
// The row of a key (class and letter number); true when found.
bool remit_read(remit_dir dir, const char* key, int lock, remit_rec* row);
// The next row of the class after the row's key (from the start of the
// class when the row holds only the class); true while it belongs to it.
bool remit_next_of_class(remit_dir dir, const char* print_class, int lock, remit_rec* row);
// '1' writes the row new, '2' rewrites the stored row when it differs, '3'
// erases the stored row; 1 done, 0 failed.
int remit_write(remit_dir dir, const remit_rec& row, char action);

// The print class of a letter amount by the twelve amount breaks
// ("CMBREAK01" to "CMBREAK12", read once a run): "%02d" of the first break
// not below it, or an empty text above the last. A missing break ends the
// run with "syskey_not_found", one that is no number with "invalid_syskey".
const char* amount_break_class(double amount);
