// Reads of the vote ledger's tables from a key on.
#pragma once

// The first row at or after the key (key buffer of 121 bytes, receiving
// the key found): the read's status; -2 and -4 mean no such row.
int vl_read_from(int handle, char* key, int key_no, int lock, void* row, int length);

// For the period posting run: true for a row, false for none (-2, -4). Any
// other status is a table that failed: the run is marked failed (nothing
// of it may be posted) and the table named once.
bool vl_row_found(int status, const char* table);
// The same for a table known to have failed.
void vl_read_failed(const char* table);
