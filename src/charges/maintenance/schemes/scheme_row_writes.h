// Writing and removing rows of the charge scheme tables by their key 1 (at
// the start of each row), for scheme maintenance. Every change goes through
// the update instance 2 under a record lock; a failed table is reported and returned as
// failure, never taken for a missing row.
#pragma once

#include <string>

// Places the key text at the start of the row (its key 1), without a
// terminator between the key's parts.
void cg_set_row_key(void* row, const std::string& key);

// Writes the row under its key 1: rewritten when a row of the key is stored,
// written new otherwise. False when the table failed.
bool cg_row_put(int file, const void* row);
// Deletes the row of the key: 1 deleted, 0 there was none, -1 the table failed.
int cg_row_remove(int file, const std::string& key);
// Deletes every row whose key 1 begins with the prefix: the number deleted,
// or -1 when the table failed.
int cg_rows_remove_with_prefix(int file, const std::string& prefix);
