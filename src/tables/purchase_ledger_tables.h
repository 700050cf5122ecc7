// The access families of the purchase-ledger supplier and cash tables
// (directory "PLFILESDD"). The cash family goes through the cash layouts
// (src/tables/cash_book/purchase_cash_layout.h) and returns 1 when the status code is
// 0 or more afterwards, else 0.
#pragma once

#include "src/tables/table_family.h"

DECLARE_TABLE_FAMILY(plsupp)  // 19

// plcash.m (409): the record is always the native cash row.
DECLARE_TABLE_HANDLES(plcash)
// By mode letter D, F, L, N or P; any other letter shows "invalid read
// mode", reads nothing, leaves status -1 and returns 0.
int plcash_read(void* record, int lock, int instance, char mode, int key_no, char* key);
// Reads into a scratch cash row without lock.
int plcash_findkey(char* key, int instance, char mode, int key_no);
int plcash_rewrite(void* record, int instance);
int plcash_write(void* record, int instance);  // write flag 1

// Positions plcash.m at the key (mode D, key 1, whatever the outcome) and
// starts a scan of the rows whose key begins with its first 6 characters,
// read later with the lock flag and through the instance given. -1.
int plcash_first_of_prefix(const char* key, int lock, int instance);
// The next row of the scan into the record (its key column receives the key
// found): 1 while its key begins with the scan's 6 characters, 0 at another
// prefix, at the end or when the read fails.
int plcash_next_of_prefix(void* record);
