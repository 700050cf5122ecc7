// Rows a run has just written into one table, handed to a later step of the
// same document instead of being read back: each row as the table stores
// it, kept while the only changes this process makes to the table are the
// writes noted here. Any other change of the table by this process (another
// write, a rewrite, an erase, a roll-back) makes the set incomplete, and the
// later step reads the table as before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WrittenRows {
 public:
  // Starts an empty set on the table of the handle.
  void begin(int handle);
  // Notes the row just written through a handle of the set's table (the
  // write answered 0): kept as stored, zero-filled to the record length
  // with its key texts blank-padded. The set becomes incomplete when the
  // table changed otherwise since the set began or since its last note.
  void note(int handle, const void* row, int length);
  // The rows kept, in the order they were written; null when the set is
  // incomplete, when the handle is not one of the set's table, or when the
  // table changed otherwise since the last note.
  const std::vector<std::string>* rows(int handle) const;

 private:
  const void* table_ = nullptr;
  std::uint64_t changes_ = 0;
  bool whole_ = false;
  std::vector<std::string> rows_;
};
