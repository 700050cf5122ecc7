// The key texts a table stores blank-padded, as the "%-n.ns" key formats
// build them: the text columns of its dictionary definition's keys, for the
// definitions whose key texts are exactly as wide as those formats. Both
// stores (a table file, a table on the server) pad them the same way.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/table_rows.h"

namespace storage {

class KeyTexts {
 public:
  // The columns of the layout's definition (none when it is not described).
  void load(const TableLayout& layout);
  // Zero bytes inside the key texts become blanks: in a whole record about
  // to be stored, or in the bytes of a key (0-based) searched for, in the
  // texts that its first `given` bytes (the caller's text) reach. The later
  // ones stay zero-filled, so that a key given in part still misses and
  // stands before the rows it begins.
  void blank(std::string& record) const;
  void blank(const KeyRange& key, std::string& key_bytes, int given) const;

 private:
  std::vector<std::pair<int, int>> ranges_;  // (offset, length) in the record
};

}  // namespace storage
