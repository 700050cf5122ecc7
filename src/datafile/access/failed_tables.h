// Reads and writes that a routine has no way to report: a table that fails
// (damaged, held by another user as a whole, a bad handle) ends the run with
// a message naming it, so that a failure is never taken for "no row" nor a
// row left unwritten unnoticed. A transaction still open rolls back as the
// run ends.
#pragma once

// True for a row (status 0 or more), false for "no row" (-2 missing, -4 end
// of file); any other status ends the run with "table_read_failed": a read
// through no open handle (-1) too, which is never "no rows".
bool row_or_stop(int status, const char* table);

// The same for the file-number routines, which answer 1 or 0 and leave the
// status in the status code.
bool file_row_or_stop(int result, const char* table);

// The same for a table that a company may lack, where one that is not there
// holds no rows: a read through the handle its open gave (handle -2, the
// table missing) is "no row" too. The caller says why a company without the
// table has none of its rows.
bool optional_row_or_stop(int status, int handle, const char* table);
bool optional_file_row_or_stop(int result, int file, int instance, const char* table);

// The status of opening a table that a company may lack: true when it is
// open, false when it is not there (a table never made holds no rows); any
// other failure (damaged, held as a whole) ends the run with
// "table_read_failed", as a read of it would.
bool opened_or_stop(int status, const char* table);

// Returns when the write, rewrite or deletion succeeded (status 0 or more);
// otherwise ends the run with "table_write_failed".
void written_or_stop(int status, const char* table);
// The same for the file-number routines (1 or 0, the status in the status code).
void file_written_or_stop(int result, const char* table);
