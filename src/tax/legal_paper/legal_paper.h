// Legal-paper records: reads, writes, deletes and unlocks by record type,
// the order header's document details and the price basis.
#pragma once

#include "src/tax/legal_paper/legal_paper_rows.h"

struct ophead_rec;
struct opheadl_rec;

// The accessors below do nothing with legal paper off: they put back the
// status code they found and answer 0. Otherwise they answer -1 when the
// status code is 0 after the operation, else 0 with the table's status left
// in the status code. Slots 0, 1 and 2 are instances 1, 2 and 0 of the
// type's table; any other slot is the instance itself. A type outside 1 to
// 17 is refused with "unknown_rec_type" and answers 0.

// Reads by key 1: mode 1 exact, 2 next, 3 previous (the key found copied
// back); any other mode reads nothing. Lock 1 takes a record lock.
int lp_read(int mode, int slot, char* key, int lock, void* record, int record_type);

// Operation 4 writes a new row; 5 reads the row again by its own key with
// lock and rewrites it, then releases the type's locks on slot 1. The flags
// word of an order header or order line row is set to 0 in the caller's
// buffer first. Any other operation does nothing.
inline constexpr int lp_write_new = 4;
inline constexpr int lp_write_rewrite = 5;
int lp_write(int operation, int slot, void* record, int record_type);
// Erases the row of the key (the row the slot stands on when the key is
// empty); a stock item's table instance is closed afterwards.
int lp_delete(int slot, const char* key, int record_type);
// Releases the record locks of the slot's instance of the type's table.
int lp_unlock(int slot, int record_type);
// lp_write's or lp_delete's answer as a step of a document: true when the
// row was written or erased, when legal paper is off, or when the row to
// rewrite or erase was not there (an order kept before legal paper was taken
// on has none).
bool legal_paper_done(int result);

// Copies the set-1 document details of the source row into the order
// header's stored row, marks it updated (0) and rewrites it.
int lp_order_header_update(const ophead_rec* header, const opheadl_rec* source);
// Copies the order header's stored row into *copy as it was, then stores it
// with set 2 moved into set 1, its rates and totals cleared and marked reset
// (1): -1; 0 when the row is missing or could not be stored.
int lp_order_header_reset(const ophead_rec* header, opheadl_rec* copy);

// The document fields of set 1 (operation code, document type and layout,
// surcharge, transport, time, vehicle state, comments, package marks and
// numbers) copied from another row, or moved in from set 2 of the same row.
void lp_copy_set1(opheadl_rec* to, const opheadl_rec* from);
void lp_set2_into_set1(opheadl_rec* row);

// The flags word with its tax price-basis bits set to 1 (allocated), 2
// (ordered) or 4 (despatched quantities); the bits 0x38 are kept.
[[nodiscard]] int lp_basis_1(int flags);
[[nodiscard]] int lp_basis_2(int flags);
[[nodiscard]] int lp_basis_4(int flags);
