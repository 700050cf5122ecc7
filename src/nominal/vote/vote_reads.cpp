// Reads of the vote ledger's tables from a key on.
#include "src/nominal/vote/vote_reads.h"

#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/nominal/vote/vote_messages.h"
#include "src/nominal/vote/vote_run.h"

int vl_read_from(int handle, char* key, int key_no, int lock, void* row, int length) {
  const int status = ARead(handle, readmode::exact, key, key_no, lock, row, length);
  // Only a missing key leads to the second read; any other status, failures included, goes back
  // unchanged. The row found may lie beyond the wanted key, so callers compare it themselves.
  if (status != dbstatus::missing) return status;
  return ARead(handle, readmode::next, key, key_no, lock, row, length);
}

bool vl_row_found(int status, const char* table) {
  if (status >= 0) return true;
  if (dbstatus::no_row(status)) return false;
  vl_read_failed(table);
  return false;
}

void vl_read_failed(const char* table) {
  vl_run_state& run = vl_run();
  // The flag is tested before it is set, so only the run's first failure is told.
  if (!run.read_failed) vl_message("vote_read_failed", table);
  run.read_failed = true;
}
