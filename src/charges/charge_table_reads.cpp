// Keyed reads of the charge tables and the scheme-code look-up.
#include "src/charges/charge_table_reads.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/engine_support.h"
#include "src/charges/scheme_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Wraps the keyed reads of the charge tables so that callers can tell a missing row from a failed
// table by 1, 0 or -1. The exact read is the base; the prefix reads and code look-ups are built on
// it and hand its -1 on. Each reported failure raises one shared count, which callers compare
// before and after their work.
int failed_reads = 0;  // reported this run

}  // namespace

int cg_table_read(int file, const char* mode, char* key, void* row) {
  if (FileRead(file, 1, mode, 1, key, 0, row, 0)) return 1;
  if (!cg_read_failed()) return 0;
  cg_report_failed_read(file);
  return -1;
}

// The exact read finds a row only when the prefix is a whole key; otherwise the "N" read moves to
// the row after it, which counts only if it starts with the prefix.
int cg_table_read_first(int file, const char* prefix, void* row) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", prefix);
  int read = cg_table_read(file, "D", key, row);
  if (read == 0) read = cg_table_read(file, "N", key, row);
  if (read <= 0) return read;
  return std::strncmp(static_cast<const char*>(row), prefix, std::strlen(prefix)) == 0 ? 1 : 0;
}

int cg_next_row_with_prefix(int file, const char* prefix, bool first, void* row) {
  if (first) return cg_table_read_first(file, prefix, row);
  char key[121] = {};
  // The key is empty here: the walk goes on from the position left by the previous read of this
  // file on instance 1.
  const int read = cg_table_read(file, "N", key, row);
  if (read <= 0) return read;
  return std::strncmp(static_cast<const char*>(row), prefix, std::strlen(prefix)) == 0 ? 1 : 0;
}

void cg_report_failed_read(int file) {
  // Kept aside because the reporting calls below may change the status code that the caller still
  // wants to see.
  const int status = *Geterrcode();
  cg_report_table_failure(FileName(file), status);
  *Geterrcode() = status;
}

void cg_report_table_failure(const char* table_name, int status) {
  ++failed_reads;
  const std::string code = std::to_string(status);
  CGReportError(cg_message("cg_table_failed", {table_name, code.c_str()}).c_str());
}

int cg_failed_read_count() { return failed_reads; }

bool cg_read_failed() {
  const int status = *Geterrcode();
  return status < 0 && status != dbstatus::missing && status != dbstatus::end_of_file;
}

int cg_code_exists(int file, const char* code, int width) {
  const std::size_t length = std::strlen(code);
  // Without the length check the format would cut the code to the width, and "DISCX" would be
  // found as "DISC".
  if (length == 0 || length > static_cast<std::size_t>(width)) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-*.*s", width, width, code);
  std::vector<char> row(static_cast<std::size_t>(FileRecLen(file)));
  return cg_table_read(file, "D", key, row.data());
}

int cg_scheme_exists(const char* code) { return cg_code_exists(cgchgsch_file, code, 4); }
