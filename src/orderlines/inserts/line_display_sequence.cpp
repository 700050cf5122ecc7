// The display sequence of an order's lines: insertion and removal.
#include "src/orderlines/inserts/line_display_sequence.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/values/fixed_field.h"
#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/orderlines/row_status.h"
#include "src/orderlines/line_store/line_store.h"

namespace {

constexpr int kLineDisplaySequenceInstance = 2;
constexpr int kByLine = 1;
constexpr int kByDisplay = 2;
constexpr int kAnchorLength = 14;

// The sequence of a row within its anchor; a blank sequence counts as 1.
int sequence_of(const opdeth_rec& row) {
  char digits[5] = {};
  std::memcpy(digits, row.display_key + kAnchorLength, 4);
  const int sequence = std::atoi(digits);
  return sequence > 0 ? sequence : 1;
}

std::string anchor_of(const opdeth_rec& row) { return std::string(row.display_key, kAnchorLength); }

std::string display_key(const std::string& anchor, int sequence) {
  char key[19];
  fill_fixed_field(key, sizeof key, "%-14.14s%04d", anchor.c_str(), sequence);
  return key;
}

bool read_by_line(const char* line_key, opdeth_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  return FileRead(opdeth_file, kLineDisplaySequenceInstance, "D", kByLine, key, 0, row, 0) != 0;
}

// The row after (mode "N") or before ("P") the row of the display key: 1
// found, 0 none that way, -1 when the rows could not be read.
int step_from(const std::string& key2, const char* mode, opdeth_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key2.c_str());
  // Placed on the row of the display key, or where it would be.
  if (!FileFindKey(opdeth_file, kLineDisplaySequenceInstance, "D", kByDisplay, key) && !no_row_of(opdeth_file, kLineDisplaySequenceInstance)) return -1;
  if (FileRead(opdeth_file, kLineDisplaySequenceInstance, mode, kByDisplay, key, 0, row, 0)) return 1;
  return no_row_of(opdeth_file, kLineDisplaySequenceInstance) ? 0 : -1;
}

// Gives the line's row its new display key, or writes the row of a line
// that has none. 0 when the row cannot be stored.
int place_row(const std::string& line_key, const std::string& key2) {
  opdeth_rec row{};
  if (read_by_line(line_key.c_str(), &row)) {
    std::snprintf(row.display_key, sizeof row.display_key, "%s", key2.c_str());
    return FileRewrite(opdeth_file, kLineDisplaySequenceInstance, &row) != 0;
  }
  if (!no_row_of(opdeth_file, kLineDisplaySequenceInstance)) return 0;
  row = opdeth_new_line(line_key.c_str());
  std::snprintf(row.display_key, sizeof row.display_key, "%s", key2.c_str());
  return FileWrite(opdeth_file, kLineDisplaySequenceInstance, &row, 0) != 0;
}

int insert_after(const opdeth_rec& in_hand, const char* new_key) {
  const std::string anchor = anchor_of(in_hand);
  const int sequence = sequence_of(in_hand);
  // New display keys, the last of the anchor first, so that no two rows
  // ever share a key while they move.
  std::vector<std::pair<std::string, std::string>> moves;
  std::string at(in_hand.display_key, kAnchorLength + 4);
  opdeth_rec next{};
  int found;
  while ((found = step_from(at, "N", &next)) == 1 && anchor_of(next) == anchor) {
    moves.emplace_back(std::string(next.line_key, kAnchorLength), display_key(anchor, sequence_of(next) + 1));
    at.assign(next.display_key, kAnchorLength + 4);
  }
  if (found < 0) return 0;
  for (auto move = moves.rbegin(); move != moves.rend(); ++move)
    if (!place_row(move->first, move->second)) return 0;
  if (!place_row(std::string(in_hand.line_key, kAnchorLength), display_key(anchor, sequence))) return 0;
  return place_row(new_key, display_key(anchor, sequence + 1)) ? -1 : 0;
}

int delete_row(const opdeth_rec& given) {
  if (!line_row_delete(FileHandle(opdet_file, kLineDisplaySequenceInstance), given.line_key)) return 0;
  const std::string anchor = anchor_of(given);
  std::string at(given.display_key, kAnchorLength + 4);
  opdeth_rec next{};
  if (step_from(at, "N", &next) != 1) {
    // Met inside the row's transaction: told once it has ended.
    tell_after_transaction("error_ins_line", 0);
    return 0;
  }
  opdeth_rec gone{};
  if (!read_by_line(given.line_key, &gone) || !FileDelete(opdeth_file, kLineDisplaySequenceInstance)) return 0;
  int sequence = sequence_of(given);
  std::vector<std::string> following;
  int found = 1;
  do {
    if (anchor_of(next) != anchor) break;
    following.emplace_back(next.line_key, kAnchorLength);
    at.assign(next.display_key, kAnchorLength + 4);
  } while ((found = step_from(at, "N", &next)) == 1);
  if (found < 0) return 0;
  for (const std::string& line_key : following)
    if (!place_row(line_key, display_key(anchor, sequence++))) return 0;
  return -1;
}

}  // namespace

int attached_lines_renumber(const char* line_key, const char* new_key, int delete_flag, int no_step_back) {
  opdeth_rec given{};
  if (!read_by_line(line_key, &given)) return 0;
  if (delete_flag) return delete_row(given);
  opdeth_rec in_hand = given;
  if (!no_step_back) {
    const int before = step_from(std::string(given.display_key, kAnchorLength + 4), "P", &in_hand);
    if (before < 0) return 0;
    if (before == 0) return -1;
  }
  return insert_after(in_hand, new_key);
}
