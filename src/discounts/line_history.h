// Line-history rows of generated free-of-charge lines (opdeth.m): each ties a
// generated line (key 1) to the line or order that earned it (key 2: the
// earning key and a four-digit sequence).
#pragma once

#include <string>

struct opdeth_rec;

// The earning key of an order-level discount: the order number and "~~~~".
std::string order_earning_key(const char* order_no);

// Records the generated line against the earning key ("%-14.14s") under the
// sequence after the highest one of that key. 1 written, 0 not.
int line_history_add(const char* earning_key, const char* generated_key);

// Erases the rows whose key 2 starts with the key: its first 10 characters
// when the key has at most 10 (the whole order), else its first 14 (one
// line). The number erased.
int line_history_delete(const char* key);

// Walks the rows of generated lines recorded against a 14-character earning
// key, with lock on the update instance. A row without a sequence (a line's
// own display row) is not a generated line and is passed over.
class generated_line_rows {
 public:
  explicit generated_line_rows(const char* earning_key);
  ~generated_line_rows();
  // The next row; false at the end.
  bool next(opdeth_rec* row);
  // Erases the row last given.
  bool erase();

 private:
  char prefix_[15];
  bool started_ = false;
};
