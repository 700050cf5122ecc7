// The original-order cross-reference table oporigx.m: for every order line,
// the original order and line it came from and the section it belongs to,
// and the switched row routines over it.
#pragma once

#include <cstddef>

#include "platform/core/dictionary/dictionary.h"

inline constexpr int oporigx_file = 1168;
inline constexpr const char* oporigx_table = "oporigx.m";

#pragma pack(push, 1)
struct oporigx_rec {
  char line_key[15];          // key 1: the line, "%-10.10s%4d"
  char pad1;
  char original_line[15];     // key 2: original order and line number, "%-10.10s%-4.4s"
  char pad2;
  char original_section[21];  // key 3: original order and section code, "%-10.10s%-10.10s"
  char pad3;
};
#pragma pack(pop)
static_assert(sizeof(oporigx_rec) == 54);
static_assert(offsetof(oporigx_rec, original_line) == 16);
static_assert(offsetof(oporigx_rec, original_section) == 32);
static_assert(offsetof(oporigx_rec, pad3) == 53);

extern const dictionary::TableDefinition oporigx_definition;

// Read types of origx_read: 1, 2, 3 read D, N, P by key 1; 6, 7, 8 read
// D, N, P by the key number given.
namespace origx_type {
constexpr int exact = 1;
constexpr int next = 2;
constexpr int previous = 3;
constexpr int exact_by = 6;
constexpr int next_by = 7;
constexpr int previous_by = 8;
}  // namespace origx_type

// True when the cross-reference is in use; otherwise false with the status
// code as it was on entry.
bool origx_in_use();

// The routines below answer 0 and leave the status code as they found it
// when the cross-reference is not in use; otherwise -1 on success, 0 on
// failure with the detail in the status code.

// Reads a row into row; the key buffer (at least 21 bytes) gets the found
// key. -1 when a row was read (status exactly 0).
int origx_read(int read_type, int key_no, int handle, char* key, oporigx_rec* row);
// Writes the row new.
int origx_write(int handle, const oporigx_rec* row);
// Erases the row of the line key, or the current row when the key is blank
// or null; 0 when the line has no row (the status says so) or its row stays
// held by another user past the wait.
int origx_delete(int handle, const char* line_key);

// 1 when a row's line (key 1) lies in the order (its first ten characters
// count), 0 when none does, -1 when the rows could not be read (the status
// code says why): a failed read is never "no line".
int origx_order_has_lines(int handle, const char* order_number);

// Kinds of orig_link_write.
namespace orig_link {
constexpr int new_line = 4;
constexpr int amended_line = 5;
}  // namespace orig_link

// Writes the row of a new line (type 4: key 2 the original order with the
// new line's number, key 3 the original order with the section) or updates
// that of an amended one (type 5: the row of the old key takes the section,
// or, when the line moved to another key, is re-keyed with keys 2 and 3
// kept). -1 when the status is 0 afterwards; type 5 without a row of the old
// key gives 0 with the status as it was. The status flag is -1 for a line
// whose section status counts, 0 for a bundle component.
int orig_link_write(int type, int handle, const char* new_line_key, const char* original_order,
                    const char* old_line_key, int opsect_handle, const char* section, int status_flag);

// The original order and section (20 characters, into out of 21 bytes) of
// the line's row read by key 1; -1 when the section is not blank, 0 when it
// is or there is no row (out blank).
int orig_link_of_line(int handle, const char* line_key, char* out);
// The same for the first row of an original line (key 2).
int orig_link_by_original_line(int handle, const char* original_line_key, char* out);
