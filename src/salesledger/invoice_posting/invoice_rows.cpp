// Reading the rows of one invoice of an invoice batch.
#include "src/salesledger/invoice_posting/invoice_rows.h"

#include <cstddef>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"

// Walks one invoice's rows along key 1 and fetches a row's extension record, with keys copied
// straight from the start of the record, which is why the assertion ties the key length to the
// layout.
static_assert(slinv_row_key_length == offsetof(slinv_rec, reference));  // key 1

bool invoice_next_row(int handle, const char* invoice_key, char* key, bool first, int lock, slinv_rec* row) {
  const bool read = first ? (HandleFileRead(slinv_file, handle, "D", 1, key, 0, row, 0) ||
                             HandleFileRead(slinv_file, handle, "N", 1, key, 0, row, 0))
                          : HandleFileRead(slinv_file, handle, "N", 1, key, 0, row, 0);
  if (!read) return false;
  // A read by key order runs on into the next invoice, so a foreign row is turned into the end
  // status -4.
  if (std::memcmp(row, invoice_key, slinv_invoice_key_length) != 0) {
    *Geterrcode() = -4;
    return false;
  }
  // The unlocked read has shown the row to be the invoice's own; only then is it read again with
  // lock by its full key.
  if (!lock) return true;
  char row_key[slinv_row_key_length + 1];
  std::memcpy(row_key, row, slinv_row_key_length);
  row_key[slinv_row_key_length] = '\0';
  return HandleFileRead(slinv_file, handle, "D", 1, row_key, 1, row, 0);
}

bool invoice_rows_storage_failed() { return *Geterrcode() != -4 && *Geterrcode() != -2; }

bool invoice_row_extension(int handle, const slinv_rec& row, slinv_xstruct* extension) {
  char key[slinv_row_key_length + 1];
  std::memcpy(key, &row, slinv_row_key_length);
  key[slinv_row_key_length] = '\0';
  slinv_rec stored{};
  FXSelect(slinv_file, -1);
  return readx(slinv_file, handle, "D", 1, key, 0, &stored, extension, 0, 0, sizeof *extension) != 0;
}
