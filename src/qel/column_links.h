// The rows that hold the companion columns of money and unit columns: the
// column's own row, or the row of another table read by a key built from a
// key of the own row.
#pragma once

#include <memory>
#include <string>

struct DbColumn;
struct DbTable;

namespace qel {

struct linked_row {
  bool found = false;
  const DbTable* table = nullptr;
  const void* row = nullptr;
  std::shared_ptr<void> held;  // the row buffer read for a linked row
};

linked_row own_row(const DbColumn* column, const void* row);
// Reads the row of the named table whose key (key number code_key) is made
// of the own row's key own_key; not found when there is none.
linked_row read_linked_row(const DbColumn* column, const void* row, const std::string& table_name, int own_key,
                           int code_key);
// A text column of the linked row as it is stored ("" for no such column).
std::string linked_text(const linked_row& from, const std::string& column);

}  // namespace qel
