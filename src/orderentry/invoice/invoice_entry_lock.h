// The invoicing lock: a run lock of the company's, shared by invoice-entry
// runs or held exclusively, and the system record "OPINVLOCK" that says by
// whom.
#pragma once

#include "platform/core/run/sysrec.h"

inline constexpr const char* invoice_lock_key = "OPINVLOCK";

// Levels of a request: free to take, shared and joined, refused.
namespace invoice_lock {
constexpr int free_to_take = 0;
constexpr int joined = 1;
constexpr int refused = 2;
}  // namespace invoice_lock

// Takes a place: mode "L..." a shared place, any other letter the
// exclusive hold. 0 when taken, -1 when refused (the refusal has been shown)
// or when the record cannot be read. The end-of-run release is registered
// once per run and gives back only a place this run holds.
int take_invoice_entry_lock(int sysdir, sysdir_rec* record, const char* mode);

// The level of a request against the state in the record; at the refusal
// level the record is unlocked and the refusal shown.
int invoice_lock_level(sysdir_rec* record, const char* mode, int sysdir);

// Writes the state a granted request leaves into the record.
void invoice_lock_state(sysdir_rec* record, const char* mode);

// Gives this run's place back: one sharer fewer, or free when no other live
// run shares it. Does nothing when this run holds no place.
void release_invoice_entry_lock();

// Whether this run holds a place.
bool invoice_entry_lock_held();
