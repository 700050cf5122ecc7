// The undo journal's entries on disk: one per row change, with the table's
// path, the row's sequence number and its images before and after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace storage::journal {

enum class Op : std::uint8_t { inserted = 1, updated = 2, erased = 3 };

struct Entry {
  Op op;
  std::string path;
  std::int64_t seq;
  std::string before;  // the row as it was (updated, erased)
  std::string after;   // the row as the change left it (inserted, updated)
};

// Appends an entry's bytes to out.
void encode(const Entry& e, std::string& out);

// The entries of a journal. Only the last entry, running to the end of the
// file, may be torn (a process that died inside its write): it is passed
// over, its change never committed. Any other entry that fails its checks is
// damage: damage says what is wrong and where, and no entry is given.
struct Decoded {
  std::vector<Entry> entries;
  std::string damage;
};
Decoded decode(const std::string& data);

}  // namespace storage::journal
