// Reads and writes of a detail group's rows in either layout.
#include "src/mrp/scheduling_files/ws_detail_rows.h"

#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

namespace ws_detail {

namespace {

// The largest combined row of any group.
constexpr int combined_buffer_bytes = 128;

// Copies only what the kind's segments name and skips unused ones of 0 bytes; other bytes of the
// record keep their former contents.
void from_combined(const kind& of, const char* row, void* record) {
  char* out = static_cast<char*>(record);
  for (const segment& part : of.segments)
    if (part.bytes > 0) std::memcpy(out + part.record_at, row + part.combined_at, static_cast<std::size_t>(part.bytes));
}

void to_combined(const kind& of, const void* record, char* row) {
  const char* in = static_cast<const char*>(record);
  for (const segment& part : of.segments)
    if (part.bytes > 0) std::memcpy(row + part.combined_at, in + part.record_at, static_cast<std::size_t>(part.bytes));
}

}  // namespace

int done(int status) {
  *Geterrcode() = status;
  return status >= 0 ? 1 : 0;
}

int read(const group& rows, int index, int handle, bool combined, int mode, char* key, int lock, void* record,
         check when, int refusal) {
  const kind& of = rows.kinds[index];
  if (!combined) {
    // Takes the row when the caller passes a null record and wants only the status.
    char scratch[combined_buffer_bytes];
    return done(ARead(handle, mode, key, 1, lock, record ? record : scratch, of.record_bytes));
  }
  if (when == check::before && key[rows.kind_offset] != of.letter) return done(dbstatus::missing);
  char row[combined_buffer_bytes] = {};
  const int status = ARead(handle, mode, key, 1, lock, row, rows.combined_bytes);
  if (status < 0) return done(status);
  // The read may have moved to a row of another kind, and key now holds that row's key; it is
  // refused although it was read.
  if (when == check::after && key[rows.kind_offset] != of.letter) return done(refusal);
  // With check::none a row of another kind still gives 1 but leaves the record untouched.
  if (record && row[rows.kind_offset] == of.letter) from_combined(of, row, record);
  return done(status);
}

int write(const group& rows, int index, int handle, bool combined, const void* record, bool rewrite, int flag) {
  const kind& of = rows.kinds[index];
  if (!combined)
    return done(rewrite ? ARewrite(handle, record, of.record_bytes, flag) : AWrite(handle, record, of.record_bytes, flag));
  // Zeroed first, so bytes outside the kind's segments are written as 0, on a rewrite too. The
  // kind letter has to lie in a segment, else read would not know the row again.
  char row[combined_buffer_bytes] = {};
  to_combined(of, record, row);
  return done(rewrite ? ARewrite(handle, row, rows.combined_bytes, flag) : AWrite(handle, row, rows.combined_bytes, flag));
}

}  // namespace ws_detail
