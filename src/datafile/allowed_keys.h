// The keys the next input allows, gathered before they are handed to the
// screen library.
#pragma once

#include <vector>

// Marks of function keys 0 to 40 and of key 128: -1 allowed, 0 not.
struct allowed_key_table_t {
  int marks[41];
  int mark_128;
};
extern allowed_key_table_t allowed_key_table;

// Clears the marks of keys 0 to 40 (not 128) and marks the keys listed.
void keys_allow_only_list(const std::vector<int>& keys);
// Marks the keys listed without clearing.
void keys_allow_more_list(const std::vector<int>& keys);

// keys_allow_only(key, ..., 0) and keys_allow_more(key, ..., 0): the list
// ends at the first 0; keys outside 0 to 40 other than 128 are ignored.
template <class... Ints>
void keys_allow_only(Ints... keys) {
  keys_allow_only_list({static_cast<int>(keys)...});
}
template <class... Ints>
void keys_allow_more(Ints... keys) {
  keys_allow_more_list({static_cast<int>(keys)...});
}

// Allows the marked keys 0 to 40 (the 31 lowest) at the next input.
void keys_apply();
