// The access families of the cash-book tables (directory "CBFILESDD"), the
// scan of batch rows by batch, the history write with its currency
// extension and the bank account of a bank code.
#pragma once

#include "src/tables/table_family.h"

DECLARE_TABLE_FAMILY(cbbatch)  // 200
DECLARE_TABLE_FAMILY(cbtranh)  // 406
DECLARE_TABLE_FAMILY(cbdisth)  // 407
DECLARE_TABLE_FAMILY(cbchq)    // 408
DECLARE_TABLE_FAMILY(cbbank)   // 233

// Positions cbbatch.m at the key (mode D, key 1, whatever the outcome) and
// starts a scan of the rows whose key begins with its first 8 characters,
// read later with the lock flag and through the instance given. -1.
int cbbatch_first_of_prefix(const char* key, int lock, int instance);
// The next row of the scan into the record (its key column receives the key
// found): 1 while its batch part is the scan's, 0 at another batch, at the
// end or when the read fails.
int cbbatch_next_of_prefix(void* record);

// Writes a new cbtranh.m row with its extension record (cbtranh_xstruct),
// selecting cbtrnhmc.m first when the transaction's or the statement's
// currency flag (byte 0 or 14) is "Y". 1 written, 0 not (-3 duplicate).
int cbtranh_writex(void* record, void* xstruct, int instance, int write_flag);

// The bank account of a cash-book bank code: the system key "CBBANK" and the
// code names the account, read from cbbank.m into the record. -1 found; 0
// after the pop-up "cbbank_not_found" (no such key) or "cb_acc_not_found".
int cbbank_for_code(const char* bank_code, void* record);
