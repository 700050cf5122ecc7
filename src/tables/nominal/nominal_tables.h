// The access families of the nominal-ledger tables (directory "NLFILESDD"):
// the seven routines of the code, transaction, master, account, cost-centre,
// journal register, inter-company and forecast tables, and the journal
// families of nljrn.m and nljaud.m, which go through the journal layouts
// (src/tables/nominal/journal_layout.h) and return 1 when the status code is 0 or
// more afterwards, else 0. The journal reads take a mode letter D, F, L, N
// or P; any other letter shows "invalid read mode", reads nothing, leaves
// status -1 and returns 0.
#pragma once

#include "src/tables/table_family.h"

DECLARE_TABLE_FAMILY(nlcode)   // 241
DECLARE_TABLE_FAMILY(nltran)   // 242
DECLARE_TABLE_FAMILY(nlmast)   // 244
DECLARE_TABLE_FAMILY(nlacc)    // 245
DECLARE_TABLE_FAMILY(nlcost)   // 246
DECLARE_TABLE_FAMILY(nljreg)   // 247
DECLARE_TABLE_FAMILY(nlintco)  // 248
DECLARE_TABLE_FAMILY(nlforc)   // 292

// nljrn.m (205): the record is always the native journal row.
DECLARE_TABLE_HANDLES(nljrn)
// Reads into a scratch journal row without lock: the status, and the found
// key for modes other than D.
int nljrn_findkey(char* key, int instance, char mode, int key_no);
int nljrn_read(void* record, int lock, int instance, char mode, int key_no, char* key);
int nljrn_readx(void* record, void* xstruct, int lock, int instance, char mode, int key_no, char* key);
int nljrn_rewrite(void* record, int instance);
int nljrn_rewritex(void* record, void* xstruct, int instance);
int nljrn_write(void* record, int instance);  // write flag 1
int nljrn_writex(void* record, void* xstruct, int instance);
// Deletes the current row and, for every active extension table, its row
// under the key.
int nljrn_deletex(int instance, const char* key);

// nljaud.m (203): the same without extension forms.
DECLARE_TABLE_HANDLES(nljaud)
int nljaud_findkey(char* key, int instance, char mode, int key_no);
int nljaud_read(void* record, int lock, int instance, char mode, int key_no, char* key);
int nljaud_rewrite(void* record, int instance);
int nljaud_write(void* record, int instance);
