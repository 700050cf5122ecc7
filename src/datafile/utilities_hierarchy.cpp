// Whether a code lies below another in a hierarchy table, walking parent
// codes upward through an in-memory list of the code's rows; each code is
// walked from once, so rows that loop cannot make the walk endless.
#include <cstring>
#include <set>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/hierarchy_row.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/utilities.h"

namespace {

constexpr int kUtilitiesHierarchyRowLength = sizeof(hier_row);
constexpr int kCodeLength = hier_code_length;
constexpr int kParentOffset = offsetof(hier_row, parent);
constexpr int kCodeOffset = offsetof(hier_row, member);
constexpr int kCodeKey = 2;

std::string padded_code(const char* code) {
  std::string text(code ? code : "", 0, kCodeLength);
  text.resize(kCodeLength, ' ');
  return text;
}

std::string field(const char* row, int offset) { return std::string(row + offset, kCodeLength); }

// The first read of the walk in hand that failed rather than found a row or
// none (0 while none has).
int walk_failure = 0;

bool read_status(int status) {
  if (status < 0 && !dbstatus::no_row(status) && walk_failure == 0) walk_failure = status;
  return status >= 0;
}

// Reads the first row of the code by key 2 into row; false when there is none.
bool read_code(int handle, const std::string& code, char* row) {
  char key[121] = "";
  std::strcpy(key, code.c_str());
  return read_status(ARead(handle, readmode::exact, key, kCodeKey, lockflag::none, row, kUtilitiesHierarchyRowLength));
}

// True when the next row by key 2 belongs to the same code as row.
bool next_of_code(int handle, const std::string& code, char* row) {
  char key[121] = "";
  return read_status(ARead(handle, readmode::next, key, kCodeKey, lockflag::none, row, kUtilitiesHierarchyRowLength)) &&
         field(row, kCodeOffset) == code;
}

// A top row (blank parent) of a code that has no other row.
bool hierarchy_top_only(int handle, const char* row) {
  if (field(row, kParentOffset) != std::string(kCodeLength, ' ')) return false;
  const std::string code = field(row, kCodeOffset);
  char other[kUtilitiesHierarchyRowLength];
  return read_code(handle, code, other) && !next_of_code(handle, code, other);
}

// The walk from one code; visited holds every code already walked from, so
// a loop in the rows ends at its first repeat.
int walk_up(const std::string& start_code, const std::string& wanted, const std::string& target_code, int handle,
            std::set<std::string>& visited) {
  if (!visited.insert(wanted).second) return 0;
  char row[kUtilitiesHierarchyRowLength];
  if (!read_code(handle, wanted, row)) return 0;

  LinkedList rows{};
  rows.data_size = kUtilitiesHierarchyRowLength;
  rows.mode = 'D';
  rows.key_count = 2;
  rows.key_offset[0] = kParentOffset;
  rows.key_length[0] = 2 * kCodeLength;
  rows.key_offset[1] = kCodeOffset;
  rows.key_length[1] = kCodeLength;
  list_create(&rows);
  do list_try_write(&rows, row);
  while (next_of_code(handle, wanted, row));

  int result = 0;
  for (const char* mode = "F"; result == 0 && list_read(&rows, mode, 1, nullptr, row); mode = "N") {
    const std::string parent = field(row, kParentOffset);
    if (parent == target_code) {
      result = -1;
    } else if (!hierarchy_top_only(handle, row) && parent != field(row, kCodeOffset) &&
               parent != start_code) {
      result = walk_up(start_code, parent, target_code, handle, visited);
    }
  }
  list_free(&rows);
  return result;
}

}  // namespace

int IsInHierarchy(const char* start, const char* code, const char* target, int handle) {
  std::set<std::string> visited;
  walk_failure = 0;
  const int found = walk_up(padded_code(start), padded_code(code), padded_code(target), handle, visited);
  if (found == 0 && walk_failure != 0) *Geterrcode() = walk_failure;
  return found;
}
