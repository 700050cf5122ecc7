// Reading the keyed list by mode letter and by position.
#include <cstring>

#include "src/datafile/list/linked_list_internal.h"

using namespace linked_list_detail;

namespace {

bool valid_letter(char letter) {
  return letter == 'D' || letter == 'F' || letter == 'L' || letter == 'N' || letter == 'P';
}

// Makes the record current in order k and copies it (and its key) out.
int linked_list_read_take(LinkedList* list, int k, ListLink* link, char* key, void* record, bool key_out) {
  // The position is set here for every successful read; a read that finds nothing leaves
  // current_key and the caller's record as they were.
  list->current[k] = link;
  list->previous[k] = link->previous[k];
  list->next[k] = link->next[k];
  list->current_key = k;
  if (record) std::memcpy(record, link->data, static_cast<std::size_t>(list->data_size));
  const int length = list->key_length[k];
  if (key_out && key && length > 0) {
    std::memcpy(key, link->data + list->key_offset[k], static_cast<std::size_t>(length));
    // A key of 10 bytes gets its terminator at key[10], unless its tenth byte is already NUL, in
    // which case that extra byte is not touched.
    if (key[length - 1] != '\0') key[length] = '\0';
  }
  return -1;
}

// Exact key: the first record with that key, or no current record with the
// position left between the last smaller key and the first greater one.
ListLink* find_exact(LinkedList* list, int k, const char* key) {
  char wanted[LIST_MAX_KEY_LENGTH + 1] = {};
  // The zeroed buffer is one byte longer than the longest key, so the copy is terminated even at
  // full length. A null key searches for an empty one.
  if (key) std::strncpy(wanted, key, static_cast<std::size_t>(list->key_length[k]));
  char stored[LIST_MAX_KEY_LENGTH + 1];
  ListLink* smaller = nullptr;
  for (ListLink* link = list->first[k]; link; link = link->next[k]) {
    key_of(list, k, link->data, stored);
    int order = compare_keys(stored, wanted);
    if (order == 0) return link;
    if (order > 0) break;
    smaller = link;
  }
  // With keys A and C, a search for B leaves A as previous and C as next, so "N" then reads C and
  // "P" reads A.
  list->current[k] = nullptr;
  list->previous[k] = smaller;
  list->next[k] = smaller ? smaller->next[k] : list->first[k];
  return nullptr;
}

// One step forward; past the end the order keeps its last record as previous.
ListLink* step_next(LinkedList* list, int k) {
  if (ListLink* current = list->current[k]) {
    if (!current->next[k]) {
      list->previous[k] = current;
      list->current[k] = list->next[k] = nullptr;
    }
    return current->next[k];
  }
  // Without a current record, a null previous means the position is before the first record or was
  // never set, so reading starts at the first. Past the end, next is null and repeated "N" reads
  // keep finding nothing.
  return list->previous[k] ? list->next[k] : list->first[k];
}

// The mirror of step_next: before the start the first record is kept as next, so "N" then reads it
// again, and a fresh list starts from the last record.
ListLink* step_previous(LinkedList* list, int k) {
  if (ListLink* current = list->current[k]) {
    if (!current->previous[k]) {
      list->next[k] = current;
      list->current[k] = list->previous[k] = nullptr;
    }
    return current->previous[k];
  }
  return list->next[k] ? list->previous[k] : list->last[k];
}

}  // namespace

int list_read(LinkedList* list, const char* mode, int key_no, char* key, void* record) {
  if (!is_created(list)) return list_error(list, "read_not_created");
  const char letter = mode ? mode[0] : '\0';
  if (!valid_letter(letter)) return list_error(list, "read_invalid_mode");
  if (key_no < 0 || key_no >= list->key_count) return list_error(list, "read_invalid_key_no");
  // An order without a key has no value to search for, so "D" is refused there.
  if (letter == 'D' && list->key_length[key_no] == 0)
    return list_error(list, "read_invalid_mode");
  ListLink* found = nullptr;
  switch (letter) {
    case 'D': found = find_exact(list, key_no, key); break;
    case 'F': found = list->first[key_no]; break;
    case 'L': found = list->last[key_no]; break;
    case 'N': found = step_next(list, key_no); break;
    case 'P': found = step_previous(list, key_no); break;
  }
  return found ? linked_list_read_take(list, key_no, found, key, record, letter != 'D') : 0;
}

int list_read_nth(LinkedList* list, int n, int key_no, char* key, void* record) {
  if (!is_created(list)) return list_error(list, "read_not_created");
  if (key_no < 0 || key_no >= list->key_count) return list_error(list, "read_invalid_key_no");
  // Returns before the position is touched, so a number out of range keeps the current record.
  if (n < 1 || n > list->record_count) return 0;
  ListLink* link = list->first[key_no];
  // The range check above guarantees n - 1 successors, so the walk needs no null test.
  for (int step = 1; step < n; ++step) link = link->next[key_no];
  return linked_list_read_take(list, key_no, link, key, record, true);
}

int list_read_seq(LinkedList* list, const char* mode, void* record) {
  return list_read(list, mode, 0, nullptr, record);
}

int list_read_nth_seq(LinkedList* list, int n, void* record) {
  return list_read_nth(list, n, 0, nullptr, record);
}
