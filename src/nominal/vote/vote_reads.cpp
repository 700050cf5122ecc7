// Reads of the vote ledger's tables from a key on.
#include "src/nominal/vote/vote_reads.h"

#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

int vl_read_from(int handle, char* key, int key_no, int lock, void* row, int length) {
  const int status = ARead(handle, readmode::exact, key, key_no, lock, row, length);
  if (status != dbstatus::missing) return status;
  return ARead(handle, readmode::next, key, key_no, lock, row, length);
}
