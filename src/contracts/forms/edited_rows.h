// The row a contract screen edits: read for change, written new or over
// the stored one, and its key left for the display the screen returns to.
#pragma once

#include "src/contracts/forms/contract_context.h"

enum class EditedRead { found, missing, failed };

// Reads the row of the key on the write instance without lock: found,
// missing (the screen makes a new row) or failed, a storage error reported
// with the message key and text.
EditedRead EditedRowRead(int file, const char* key, void* row, const char* failed_message, const char* text);
// The row a deletion starts from, read by its key: under lock on the write
// instance, or without lock (a check that it is still there). False after
// saying why there is none: "record_gone" when another user deleted it,
// "record_held" when another user holds it (told once the transaction open
// has ended); a table that fails ends the run.
bool RowToDelete(int file, const char* key, void* row, bool lock);
// Writes the row new or over the stored one; false when it failed.
bool EditedRowPut(int file, const void* row, bool is_new);
// The same, false after the message.
bool EditedRowWrite(int file, const void* row, bool is_new, const char* failed_message, const char* text);
using LastKeyStore = int (*)(char* key, const char* action, int number, int* sequence);
// After a row was written or deleted: its key into the last-key store
// (marked new when it is), the maintenance locks released and taken again.
void EditedRowStored(LastKeyStore store, const char* key, bool is_new, contract_maint_ctx* context);
