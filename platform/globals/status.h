// Named values of the shared status code, the read modes and the lock flags.
// Routines still take and return the plain integers; these names are for readers.
#pragma once

namespace dbstatus {
constexpr int ok = 0;
constexpr int error = -1;
constexpr int missing = -2;      // no such row, table or key
constexpr int duplicate = -3;    // a unique key is already in use
constexpr int end_of_file = -4;  // no further row in that direction
constexpr int table_held = -6;   // another user holds the whole table
constexpr int locked = -8;       // the row is locked by another user
// The table's file failed: damaged pages, an I/O error, a file that is not a
// table. Never "no row": the caller stops its main road and names the table.
constexpr int damaged = -9;

// Whether a read's status means only that there is no such row (-2) or no
// further row (-4); any other failure is the table's, never "no row".
constexpr bool no_row(int status) { return status == missing || status == end_of_file; }
}  // namespace dbstatus

namespace readmode {
constexpr int exact = 1;     // D
constexpr int next = 2;      // N
constexpr int previous = 3;  // P
constexpr int first = 4;     // F
constexpr int last = 5;      // L
}  // namespace readmode

namespace lockflag {
constexpr int none = 0;
constexpr int lock = 1;
}  // namespace lockflag

// Name of a status for traces and debug pop-ups ("NOERROR", "MISSING" ...).
const char* status_name(int status);
