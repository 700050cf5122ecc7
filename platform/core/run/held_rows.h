// Rows of a reference table that a long run reads for each line (VAT codes,
// the VAT matrix), held from their first read while the run holds its
// system keys (SysKeysHeld, sysrec.h): answered from memory until this
// process changes a row of the table or rolls changes of it back, so that a
// held row never hides a change the run makes. Begun and ended with the
// run, so a row changed between two runs is read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class HeldRows {
 public:
  struct Read {
    bool found = false;
    std::string row;  // the row's bytes, when found
  };
  // The held read of a key through a handle of the table, or null: nothing
  // held, not read yet, or its table changed by this process since.
  const Read* find(int handle, const std::string& key);
  // Holds a read (found with its row, or not found) while reads are held.
  // A read that failed is never held: it is read again.
  void keep(int handle, const std::string& key, bool found, const void* row, std::size_t size);

 private:
  bool current(int handle);
  const void* table_ = nullptr;
  std::uint64_t changes_ = 0;
  std::uint64_t scope_ = 0;
  std::map<std::string, Read> reads_;
};
