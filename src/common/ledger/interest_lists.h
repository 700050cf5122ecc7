// Interest lists: rows of 150 bytes whose first 3 characters are the list's
// code (key 1, 12 characters), in a table the caller opens.
#pragma once

inline constexpr int interest_list_row_size = 150;
inline constexpr int interest_list_key_length = 12;

// The browse of the list codes (one line a code); on F9 the chosen code
// ("%-3.3s", 4 bytes) is written back. 1 chosen, 0 not.
int interest_list_browse(char* code, int table_handle);
// -1 when the list has a row, else 0.
int interest_list_exists(const char* code, int table_handle);
// -1 when the list's first row could be locked; else 0, after the pop-up
// "not_exclusive" or, in a batch run, the log line and the end of the run
// ("list_not_locked").
int interest_list_lock(const char* code, int table_handle, int batch);
