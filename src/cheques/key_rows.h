// Key reads of the letters library's smaller tables (audit rows, remittance
// batches, categories, terms, charges): exact, next and positioning reads
// through a holder's handle, 1 found (or placed) and 0 not, the detail in
// the status code.
#pragma once

// The row of the key; 1 found.
int key_row_read(int handle, const char* key, int key_no, int lock, void* row, int size);
// The row after the key in key order; 1 read. At the end of the table the
// table is placed before its first row again and the status stays -4.
int key_row_next(int handle, const char* key, int key_no, int lock, void* row, int size);
// Places the table on the key (or where it would stand) without reading a
// row; 1 placed, 0 when the table failed.
int key_row_position(int handle, const char* key, int key_no);
