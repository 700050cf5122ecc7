// Keyed reads of the charge engine's tables, which tell a missing row from a
// table that failed; and the look-up of a scheme code.
#pragma once

// Reads the row of the file by key 1 in the mode on instance 1: 1 read,
// 0 no such row, -1 the table failed (reported through CGReportError). The
// status code is that of the read.
int cg_table_read(int file, const char* mode, char* key, void* row);
// The first row whose key 1 (at the start of the row) begins with the
// prefix, as cg_table_read.
int cg_table_read_first(int file, const char* prefix, void* row);
// Reports through CGReportError that a read of the file failed, with the
// status code, which it keeps.
void cg_report_failed_read(int file);
// After a read that found nothing: true when the status code says the table
// failed rather than that there was no row.
bool cg_read_failed();

// 1 when the table holds a row whose key 1 is the code, padded to the width;
// 0 when none does (a longer code never), -1 when the table failed.
int cg_code_exists(int file, const char* code, int width);

// 1 when a charge scheme has this code, 0 when none has, -1 when the scheme
// table failed. A code holds at most 4 characters.
int cg_scheme_exists(const char* code);
