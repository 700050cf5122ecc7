// The engine under the works-scheduling detail groups (works-order details,
// route details, patterns): each group keeps rows of a few kinds either one
// table per kind or together in one combined table whose rows carry the
// kind's fields at other offsets. Callers of a group always pass the kind's
// own record and key; the group's routines pick the handle and the layout
// and call these.
#pragma once

namespace ws_detail {

// Bytes of a kind's record copied to or from the combined row.
struct segment {
  int record_at, combined_at, bytes;
};

struct kind {
  char letter;       // the kind letter in the key
  int record_bytes;  // the kind's own record (its separate table's row)
  segment segments[2];
};

struct group {
  const kind* kinds;
  int kind_offset;     // where the kind letter lies in a key
  int combined_bytes;  // the combined table's row
};

// When the combined layout checks the kind letter of the key: before the
// read (refused with -2 before the table is touched), after it (the key
// now in the buffer, refused with the status given), or not at all (the
// find forms).
enum class check { before, after, none };

// Stores the status in the shared error code: 1 when it is not negative.
int done(int status);

// A read in the mode through the handle. In the combined layout the row is
// converted into the kind's record, only when the row is of that kind; the
// record may be null (nothing copied).
int read(const group& rows, int index, int handle, bool combined, int mode, char* key, int lock, void* record,
         check when, int refusal);
// A new row (rewrite false) or the current row rewritten, with the write
// flag; in the combined layout the record goes into a zeroed combined row.
int write(const group& rows, int index, int handle, bool combined, const void* record, bool rewrite, int flag);

}  // namespace ws_detail
