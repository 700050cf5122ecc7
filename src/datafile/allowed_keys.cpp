// The allowed-key table and its hand-over to allowkey.
#include "src/datafile/allowed_keys.h"

#include "platform/screen/keyboard.h"

// Gathers marks in one shared table, through keys_allow_only_list and keys_allow_more_list, until
// keys_apply turns them into a list for the screen library; applying does not clear them.
allowed_key_table_t allowed_key_table{};

namespace {

void mark(const std::vector<int>& keys) {
  for (int key : keys) {
    if (key == 0) break;
    if (key == 128)
      allowed_key_table.mark_128 = -1;
    else if (key > 0 && key <= 40)
      allowed_key_table.marks[key] = -1;
  }
}

}  // namespace

void keys_allow_only_list(const std::vector<int>& keys) {
  for (int& m : allowed_key_table.marks) m = 0;
  mark(keys);
}

void keys_allow_more_list(const std::vector<int>& keys) { mark(keys); }

void keys_apply() {
  std::vector<int> keys;
  for (int key = 0; key <= 40 && keys.size() < 31; ++key)
    if (allowed_key_table.marks[key]) keys.push_back(key);
  // Marks on 1 and 4 give 1, 4 and thirty zeros.
  keys.resize(32, 0);  // 31 positions and the closing 0
  allowkey_list(keys);
}
