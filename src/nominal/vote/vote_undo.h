// The ledger rows a vote-ledger run changed, kept as they were, so that a
// posting file the vote ledger keeps unposted takes the changes back.
#pragma once

#include <string>
#include <vector>

struct vl_row_change {
  int handle;
  std::string key;     // key 1 of the row
  bool existed;
  int length;
  std::string before;  // the row before the change
};

// Notes the row before it is rewritten (existed) or written new.
void vl_note_change(int handle, const std::string& key, bool existed, const void* before, int length);
// Restores every noted row, the last first, in one storage transaction.
bool vl_undo_changes();
void vl_forget_changes();
