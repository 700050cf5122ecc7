// What the keyed list's source files share: errors, key values and list kinds.
#pragma once

#include "src/datafile/list/linked_list.h"

namespace linked_list_detail {

// Reports the error whose message key names the operation's text, then
// returns 0 (the refused call's result) unless the run ends.
int list_error(const LinkedList* list, const char* message_key);

// The key of order k of a stored record, cut at its first NUL, into out
// (LIST_MAX_KEY_LENGTH + 1 bytes).
void key_of(const LinkedList* list, int k, const char* data, char* out);

// Order of two key texts.
int compare_keys(const char* a, const char* b);

// A list whose one key order has no key: positioned writes and moves apply.
inline bool is_sequential(const LinkedList* list) {
  return list->key_count == 1 && list->key_length[0] == 0;
}

inline bool is_created(const LinkedList* list) { return list->created == LIST_CREATED; }

}  // namespace linked_list_detail
