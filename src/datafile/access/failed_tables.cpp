// The end of a run whose table failed.
#include "src/datafile/access/failed_tables.h"

#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/table_absent.h"

// Sorts a table's status into row, no row or failure, and ends the run with a message on failure.
// The file-number forms first turn their result into a status, 0 for success or the status code
// otherwise, so they must run before another call changes that code.
bool row_or_stop(int status, const char* table) {
  if (status >= 0) return true;
  if (dbstatus::no_row(status)) return false;
  aborterr(fmsg("table_read_failed", table ? table : "", std::to_string(status).c_str(), 0));
}

bool optional_row_or_stop(int status, int handle, const char* table) {
  // Both must hold: the same status through another handle still ends the run.
  if (handle == dbstatus::missing && status == dbstatus::error) return false;
  return row_or_stop(status, table);
}

bool optional_file_row_or_stop(int result, int file, int instance, const char* table) {
  // An error status alone could be a real failure, so the table's absence is checked too.
  if (!result && *Geterrcode() == dbstatus::error && table_absent(file, instance)) return false;
  return file_row_or_stop(result, table);
}

bool opened_or_stop(int status, const char* table) {
  if (status >= 0) return true;
  // Narrower than no_row, which also takes in end of file.
  if (status == dbstatus::missing) return false;
  aborterr(fmsg("table_read_failed", table ? table : "", std::to_string(status).c_str(), 0));
}

void written_or_stop(int status, const char* table) {
  if (status < 0) aborterr(fmsg("table_write_failed", table ? table : "", std::to_string(status).c_str(), 0));
}

bool file_row_or_stop(int result, const char* table) { return row_or_stop(result ? 0 : *Geterrcode(), table); }

void file_written_or_stop(int result, const char* table) { written_or_stop(result ? 0 : *Geterrcode(), table); }
