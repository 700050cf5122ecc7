// The coding lines of an order line, and the one that carries a nominal
// code.
#include "src/purchasing/commitments/coding_for_nominal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr int read_instance = 1;
constexpr std::size_t prefix_length = 15;

// The walk's end: a coding table that could not be read is no end of the
// lines, and fails the posting in hand.
void codings_walk_ended(bool found, const char* prefix) {
  if (found) return;
  char what[48];
  std::snprintf(what, sizeof what, "the coding lines of %.15s", prefix);
  row_read(*Geterrcode(), what);
}

}  // namespace

bool position_coding_row_for_nominal(const char* prefix, const char* nominal_code, ponlcode_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%.15s", prefix);
  *Geterrcode() = dbstatus::ok;
  bool found = FileReadFrom(ponlcode_file, read_instance, 1, key, row);
  for (; found && std::strncmp(row->type, prefix, prefix_length) == 0;
       found = FileRead(ponlcode_file, read_instance, "N", 1, key, 0, row, 0) != 0)
    if (std::strncmp(row->nominal_code, nominal_code, sizeof row->nominal_code) == 0) return true;
  codings_walk_ended(found, prefix);
  return false;
}

std::vector<ponlcode_rec> order_line_codings(const podet_rec* line) {
  char prefix[prefix_length + 1];
  std::snprintf(prefix, sizeof prefix, "O%-14.14s", std::string(line->order_no, 14).c_str());
  std::vector<ponlcode_rec> rows;
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix);
  ponlcode_rec row{};
  *Geterrcode() = dbstatus::ok;
  bool found = FileReadFrom(ponlcode_file, read_instance, 1, key, &row);
  for (; found && std::strncmp(row.type, prefix, prefix_length) == 0;
       found = FileRead(ponlcode_file, read_instance, "N", 1, key, 0, &row, 0) != 0)
    rows.push_back(row);
  codings_walk_ended(found, prefix);
  return rows;
}
