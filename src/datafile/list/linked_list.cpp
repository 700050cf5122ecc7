// The keyed list's life cycle and its changes: create, clear, free, writes,
// rewrite, erase and move.
#include <cstdlib>
#include <cstring>

#include "src/datafile/list/linked_list_internal.h"
#include "platform/core/values/strings.h"

using namespace linked_list_detail;

namespace linked_list_detail {

// Copies the full key length and puts the terminator behind it, so out needs one byte more than
// the key. For comparison the key ends at its first NUL.
void key_of(const LinkedList* list, int k, const char* data, char* out) {
  std::memcpy(out, data + list->key_offset[k], static_cast<std::size_t>(list->key_length[k]));
  out[list->key_length[k]] = '\0';
}

// Writes and exact reads both order keys through this function, so records are searched for in the
// same order in which they were placed.
int compare_keys(const char* a, const char* b) { return _scomp(a, b); }

}  // namespace linked_list_detail

namespace {

// The neighbours are kept in the list as well as in the record, so the order still has a position
// once its current record is gone.
void set_position(LinkedList* list, int k, ListLink* link) {
  list->current[k] = link;
  list->previous[k] = link->previous[k];
  list->next[k] = link->next[k];
}

// Links the record into order k after `after` (null: at the start) and makes
// it the order's current record.
void link_after(LinkedList* list, int k, ListLink* link, ListLink* after) {
  link->previous[k] = after;
  link->next[k] = after ? after->next[k] : list->first[k];
  // At either end of the chain there is no neighbour to update, so the list's own first or last
  // pointer takes its place.
  if (link->next[k]) link->next[k]->previous[k] = link;
  else list->last[k] = link;
  if (after) after->next[k] = link;
  else list->first[k] = link;
  set_position(list, k, link);
}

// Takes the record out of order k; the order's position closes over the gap.
void unlink(LinkedList* list, int k, ListLink* link) {
  ListLink* before = link->previous[k];
  ListLink* after = link->next[k];
  if (before) before->next[k] = after;
  else list->first[k] = after;
  if (after) after->previous[k] = before;
  else list->last[k] = before;
  // With current null but previous and next kept, a following "N" read goes on with the record
  // after the removed one, and "P" with the one before it.
  if (list->current[k] == link) list->current[k] = nullptr;
  // The position of this order may stand beside the record instead of on it. These two lines keep
  // it from pointing at memory that list_erase frees next.
  if (list->previous[k] == link) list->previous[k] = before;
  if (list->next[k] == link) list->next[k] = after;
}

ListLink* new_link(const LinkedList* list, const void* record) {
  // The record's bytes lie directly behind the link in one block, so a single free releases both.
  auto* link = static_cast<ListLink*>(
      std::malloc(sizeof(ListLink) + static_cast<std::size_t>(list->data_size)));
  if (!link) return nullptr;
  std::memset(link, 0, sizeof(ListLink));
  link->data = reinterpret_cast<char*>(link + 1);
  std::memcpy(link->data, record, static_cast<std::size_t>(list->data_size));
  return link;
}

void free_records(LinkedList* list) {
  // Each record is linked into order 0 as into the others, so walking that one chain frees each
  // block once. The list's pointers are left dangling until reset runs.
  ListLink* link = list->first[0];
  while (link) {
    ListLink* following = link->next[0];
    std::free(link);
    link = following;
  }
}

void reset(LinkedList* list) {
  list->record_count = 0;
  list->current_key = -1;
  for (int k = 0; k < LIST_MAX_KEYS; ++k)
    list->first[k] = list->previous[k] = list->current[k] = list->next[k] = list->last[k] =
        nullptr;
}

// The message key of what is wrong with the caller's settings, or null.
const char* settings_fault(const LinkedList* list) {
  if (list->data_size < 1 || list->data_size > LIST_MAX_DATA_SIZE)
    return "create_invalid_data_size";
  // A key count of 0 is checked as one order without a key, which is what list_create then turns
  // it into.
  const int key_count = list->key_count == 0 ? 1 : list->key_count;
  const int length0 = list->key_count == 0 ? 0 : list->key_length[0];
  // The mode letter matters only when key 0 has a length, so a sequential list may leave it unset.
  if (list->key_count < 0 || list->key_count > LIST_MAX_KEYS ||
      (length0 > 0 && list->mode != 'D' && list->mode != 'U'))
    return "create_invalid_keys";
  for (int k = 0; k < key_count; ++k) {
    const int length = k == 0 ? length0 : list->key_length[k];
    if (length < 0 || length > LIST_MAX_KEY_LENGTH) return "create_invalid_key_length";
    // The key must end inside the record: with 50 bytes and a key of 10, the offset may be at most
    // 40.
    if (length > 0 && (list->key_offset[k] < 0 || list->key_offset[k] > list->data_size - length))
      return "create_invalid_key";
  }
  return nullptr;
}

// Writes into every key order. A duplicate key 0 in a list that is not "D"
// is reported or, for a trial write, just refused.
int write_record(LinkedList* list, const void* record, bool report_duplicate) {
  if (!is_created(list)) return list_error(list, "write_not_created");
  // The place in every order is found before anything is linked, so a duplicate or a failed
  // allocation leaves the list as it was. A null entry means the start of that order.
  ListLink* after[LIST_MAX_KEYS] = {};
  char new_key[LIST_MAX_KEY_LENGTH + 1];
  char stored_key[LIST_MAX_KEY_LENGTH + 1];
  for (int k = 0; k < list->key_count; ++k) {
    if (list->key_length[k] == 0) {
      after[k] = list->last[k];
      continue;
    }
    key_of(list, k, static_cast<const char*>(record), new_key);
    for (ListLink* link = list->first[k]; link; link = link->next[k]) {
      key_of(list, k, link->data, stored_key);
      int order = compare_keys(stored_key, new_key);
      // Only key 0 is held unique; equal values in the other orders are accepted in either mode.
      if (order == 0 && k == 0 && list->mode != 'D')
        return report_duplicate ? list_error(list, "write_duplicate") : 0;
      // Equal keys do not stop the search, so among A, B, B, C a new B goes behind the second B
      // and duplicates keep the order they were written in.
      if (order > 0) break;
      after[k] = link;
    }
  }
  ListLink* link = new_link(list, record);
  if (!link) return list_error(list, "write_out_of_memory");
  for (int k = 0; k < list->key_count; ++k) link_after(list, k, link, after[k]);
  ++list->record_count;
  // The new record is now current in every order, so whichever order is named here, list_current,
  // list_rewrite and list_erase act on it.
  list->current_key = list->key_count - 1;
  return -1;
}

// Places a record of a sequential list at position n; -1 when it landed
// there. The strict form refuses any other place.
int write_at(LinkedList* list, int n, const void* record, bool strict) {
  if (!is_created(list)) return list_error(list, "write_not_created");
  if (!is_sequential(list)) return list_error(list, "write_indexed");
  ListLink* after = nullptr;
  int position = 1;
  // With three records, n = 3 stops at the second record with position 3, and the new one goes
  // between the second and third. n = 9 stops at the third with position 4, an append. An n of 1
  // or less keeps position 1, the start.
  if (n > 1) {
    after = list->first[0];
    position = after ? 2 : 1;
    while (after && after->next[0] && position < n) {
      after = after->next[0];
      ++position;
    }
  }
  // Checked before the record is allocated, so a refused write changes nothing.
  if (strict && position != n) return list_error(list, "write_invalid_number");
  ListLink* link = new_link(list, record);
  if (!link) return list_error(list, "write_out_of_memory");
  link_after(list, 0, link, after);
  ++list->record_count;
  list->current_key = 0;
  return position == n ? -1 : 0;
}

// Null when nothing has been read or written since reset, or when the current order stands between
// records, as after an erase or an exact read that found nothing.
ListLink* current_link(const LinkedList* list) {
  if (list->current_key < 0 || list->current_key >= list->key_count) return nullptr;
  return list->current[list->current_key];
}

}  // namespace

int list_create(LinkedList* list) {
  // Reads the created mark before anything is set, so the storage must be zeroed or hold a list
  // that was freed.
  if (is_created(list)) return list_error(list, "create_list_exists");
  if (const char* fault = settings_fault(list)) return list_error(list, fault);
  if (list->key_count == 0) {
    list->key_count = 1;
    list->key_offset[0] = 0;
    list->key_length[0] = 0;
  }
  reset(list);
  list->created = LIST_CREATED;
  return -1;
}

int list_create_unique(LinkedList* list, int data_size, int key_length) {
  *list = LinkedList{};
  list->data_size = data_size;
  list->mode = 'U';
  list->key_count = 1;
  list->key_offset[0] = 0;
  list->key_length[0] = key_length;
  return list_create(list);
}

int list_clear(LinkedList* list) {
  if (!is_created(list)) return list_error(list, "clear_not_created");
  free_records(list);
  // list_create refuses a list that is marked as existing, so the mark is taken off first. The
  // caller's settings stay and are checked again.
  list->created = 0;
  return list_create(list);
}

int list_free(LinkedList* list) {
  // Freeing a list that does not exist is no error, unlike clearing one, so it may be called
  // twice.
  if (!is_created(list)) return 0;
  free_records(list);
  reset(list);
  list->created = 0;
  return -1;
}

int list_write(LinkedList* list, const void* record) { return write_record(list, record, true); }

int list_insert(LinkedList* list, const void* record) { return write_record(list, record, true); }

int list_try_write(LinkedList* list, const void* record) {
  return write_record(list, record, false);
}

void list_write_at(LinkedList* list, int n, const void* record) { write_at(list, n, record, true); }

int list_write_at_or_end(LinkedList* list, int n, const void* record) {
  return write_at(list, n, record, false);
}

int list_rewrite(LinkedList* list, const void* record) {
  if (!is_created(list)) return list_error(list, "rewrite_not_created");
  ListLink* link = current_link(list);
  if (!link) return list_error(list, "rewrite_no_current");
  // Only the bytes are replaced and no order is relinked, so the record keeps its place in each
  // order whatever its key fields now hold.
  std::memcpy(link->data, record, static_cast<std::size_t>(list->data_size));
  return -1;
}

int list_erase(LinkedList* list) {
  if (!is_created(list)) return list_error(list, "erase_not_created");
  ListLink* link = current_link(list);
  if (!link) return list_error(list, "erase_no_current");
  // The record must leave every order before it is freed, as each order has its own pointers to
  // it.
  for (int k = 0; k < list->key_count; ++k) unlink(list, k, link);
  std::free(link);
  --list->record_count;
  return -1;
}

int list_move(LinkedList* list, const char* mode) {
  if (!is_created(list)) return list_error(list, "move_not_created");
  if (!is_sequential(list)) return list_error(list, "move_indexed");
  ListLink* link = list->current[0];
  if (!link) return list_error(list, "move_no_current");
  const char letter = mode ? mode[0] : '\0';
  if (letter != 'F' && letter != 'L') return list_error(list, "move_invalid_mode");
  // Taken out before last[0] is read: if the record is itself the last, "L" then finds its former
  // neighbour and does not link the record behind itself.
  unlink(list, 0, link);
  link_after(list, 0, link, letter == 'F' ? nullptr : list->last[0]);
  list->current_key = 0;
  return -1;
}

void* list_current(LinkedList* list) {
  if (!is_created(list)) return nullptr;
  ListLink* link = current_link(list);
  return link ? link->data : nullptr;
}
