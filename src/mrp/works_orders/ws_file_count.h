// The counter through which the works-order programs open their
// works-scheduling and bill-of-materials tables: no run holds more than seven
// of them open at once. A caller keeps one handle variable per table, -1
// while the table is closed, so opening and closing are safe to repeat.
#pragma once

inline constexpr int kWsFilesOpenMost = 7;

// "+" opens the table by path in the mode (as AOpen takes it) unless the
// handle variable already holds one; "-" closes it unless it holds -1. An
// eighth open ends the run with "files_exceeded", a close with nothing counted
// with "too_many_closes" (both naming the table), another operation with
// "unknown_filchk". The handle variable after the operation (a negative
// status when the open failed: the count is then not kept).
int ws_file_count(const char* operation, const char* table_name, const char* path, int mode, int* handle);

// The tables opened through the counter and not yet closed.
int ws_files_open();
