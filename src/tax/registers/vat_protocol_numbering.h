// Deferred protocol numbering: rows first take provisional numbers counted
// through the run, listed in the run list, and receive their real numbers in
// one block from a counter system key at the end of the run.
#pragma once

#include "src/datafile/list/linked_list.h"

// Per-document key of a register row (branch 8, ledger flag, VAT code 3,
// transaction type 3, currency 3).
inline constexpr int vat_document_key_length = 18;

// One entry of the run list: the per-document key and the row's key 1 text.
struct vat_run_entry {
  char document_key[vat_document_key_length + 1];
  char row_key[55];
};
static_assert(sizeof(vat_run_entry) == 74);

// The list descriptors of the run: type 0 stores the list and 1 returns it,
// 3 stores the run list and 4 returns it; any other type returns the list.
LinkedList* VatProtocolList(LinkedList* list, int type);
// The count of provisional numbers: mode 0 resets it, 1 adds one, any other
// only reads. The count.
int VatProtocolCount(int mode);
// Mode 0 keeps a copy of the key and returns it, 1 returns the kept key,
// other modes return null.
const char* CurrentVatRegKey(const char* key, int mode);
// Adds the row's entry to the run list (when one is stored).
void VatRunListAdd(const char* row_key);
// Advances the counter key by count under its lock and gives each run-list
// row the number start + its provisional number (a row not found is passed
// over). -1 done, 0 when the counter could not be read or rewritten, or a
// row stayed held by another user or could not be read.
int AssignVatProtocolNumbers(int count, LinkedList* run_list, int sysdir_handle, const char* key_name);
// Creates an empty run list of vat_run_entry records in write order.
void VatRunListCreate(LinkedList* list);
