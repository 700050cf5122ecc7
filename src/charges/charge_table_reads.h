// Keyed reads of the charge engine's tables, which tell a missing row from a
// table that failed; and the look-up of a scheme code.
#pragma once

#include <vector>

// Reads the row of the file by key 1 in the mode on instance 1: 1 read,
// 0 no such row, -1 the table failed (reported through CGReportError). The
// status code is that of the read.
int cg_table_read(int file, const char* mode, char* key, void* row);
// The first row whose key 1 (at the start of the row) begins with the
// prefix, as cg_table_read.
int cg_table_read_first(int file, const char* prefix, void* row);
// The first (or, after it, the next) row whose key 1 begins with the prefix,
// as cg_table_read; 0 at the first row of another key.
int cg_next_row_with_prefix(int file, const char* prefix, bool first, void* row);
// Every row whose key 1 begins with the prefix, in key order, up to a failed
// read (reported). Read whole before the caller works on them, so that reads
// of the same table on the way cannot move the walk.
template <class Row>
std::vector<Row> cg_rows_with_prefix(int file, const char* prefix) {
  std::vector<Row> rows;
  Row row{};
  for (bool first = true; cg_next_row_with_prefix(file, prefix, first, &row) > 0; first = false) rows.push_back(row);
  return rows;
}

// The error value code of work whose reads met a failed table.
inline constexpr int cg_table_failed_error = -106;

// Reports through CGReportError that a read of the file failed, with the
// status code, which it keeps.
void cg_report_failed_read(int file);
// The same for a table by its name (one opened by its dictionary name, or
// one that could not be opened at all) and the status of the failure.
void cg_report_table_failure(const char* table_name, int status);
// After a read that found nothing: true when the status code says the table
// failed rather than that there was no row.
bool cg_read_failed();
// How many failed reads have been reported so far this run: work that reads
// through other routines compares the count before and after to learn
// whether any read on the way failed.
int cg_failed_read_count();

// 1 when the table holds a row whose key 1 is the code, padded to the width;
// 0 when none does (a longer code never), -1 when the table failed.
int cg_code_exists(int file, const char* code, int width);

// 1 when a charge scheme has this code, 0 when none has, -1 when the scheme
// table failed. A code holds at most 4 characters.
int cg_scheme_exists(const char* code);
