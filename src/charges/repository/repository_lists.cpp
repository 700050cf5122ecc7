// Repository lists: an entity's charges in memory, loaded from the table or
// added by the calculation, numbered per key prefix and read by key 1.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/charge_repository.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Keeps charge rows in memory, ordered by the same three keys as the repository table. Rows come
// in through a load from the table or one at a time with a new sequence number, and go out through
// a visitor, a read-next loop or deletion by class. The walks share the list's own read position:
// one keyed read sets it, and relative reads continue from there, so nothing may reposition the
// list in mid-walk.
constexpr int repository_lists_read_instance = 3;

// The key of a prefix followed by four highest characters: positioning on it
// leaves the prefix's last row just before.
std::string after_prefix(const char* row) {
  return std::string(row, cg_repos_prefix_length) + HighChar(4);
}

}  // namespace

LinkedList* CGCreateRepList() {
  // List keys count from 0 where the table's count from 1: list key 0 is table key 1.
  return cg_create_list(sizeof(cgrepos_rec), 'U',
                        {{offsetof(cgrepos_rec, repos_key1), 54},
                         {offsetof(cgrepos_rec, repos_key2), 22},
                         {offsetof(cgrepos_rec, repos_key3), 49}});
}

void CGFreeRepList(LinkedList* list) { cg_free_list(list); }

void CGClearRepList(LinkedList* list) { list_clear(list); }

int CGRepLoadList(LinkedList* list, int active, LinkedList* classes, const char* qualifier,
                  const char* entity_key) {
  int loaded = 0;
  char charge_class[5];
  for (int first_class = 1; CGNextClass(classes, charge_class, &first_class);) {
    cgrepos_rec row;
    // A failed table read ends the loop just as the last row does, so the count alone doesn't
    // reveal it. Rows the list refuses are not counted.
    for (int first = 1; CGRepReadNext(repository_lists_read_instance, active, charge_class, qualifier, entity_key, &row, &first);)
      if (list_try_write(list, &row)) ++loaded;
  }
  return loaded;
}

// Overwrites the sequence in the caller's row too: if the prefix's last row ends in 0007, this one
// gets 0008; a new prefix starts at 0001.
int CGRepAddToList(LinkedList* list, cgrepos_rec* row) {
  std::string key = after_prefix(row->repos_key1);
  cgrepos_rec last;
  // Only the position matters here, so the result is ignored.
  list_read(list, "D", 0, key.data(), &last);
  int sequence = 1;
  if (list_read(list, "P", 0, nullptr, &last) &&
      std::memcmp(last.repos_key1, row->repos_key1, cg_repos_prefix_length) == 0)
    sequence = std::atoi(CGExtractRepSequence(last.repos_key1, cgrepos_file)) + 1;
  std::memcpy(row->repos_key1 + cg_repos_prefix_length, CGRepSequenceText(sequence), 5);
  return list_try_write(list, row);
}

void CGRepListEach(LinkedList* list, int key_no, std::string_view prefix,
                   const std::function<bool(const cgrepos_rec&)>& visit) {
  if (!list_created(list)) return;
  std::string key(prefix);
  cgrepos_rec row;
  int found = list_read(list, "D", key_no, key.data(), &row);
  // Without an exact match, the walk starts at the first row after the key.
  if (!found) found = list_read(list, "N", key_no, nullptr, &row);
  const std::size_t offset = static_cast<std::size_t>(list->key_offset[key_no]);
  for (; found; found = list_read(list, "N", key_no, nullptr, &row)) {
    // Rows come in key order, so the first other prefix ends the walk.
    if (std::string_view(reinterpret_cast<const char*>(&row) + offset, prefix.size()) != prefix) return;
    if (!visit(row)) return;
  }
}

int CGRepListReadNext(LinkedList* list, int active, const char* charge_class, const char* qualifier,
                      const char* entity_key, cgrepos_rec* row, int* first) {
  if (*first) {
    char key[sizeof(cgrepos_rec::repos_key1)];
    std::memcpy(key, CGRepKey(active, charge_class, qualifier, entity_key, ""), sizeof key);
    cgrepos_rec unused;
    list_read(list, "D", 0, key, &unused);
  }
  // Read aside, so that the caller's row stays unchanged when the entity has no more rows.
  cgrepos_rec next;
  if (!list_read(list, "N", 0, nullptr, &next) ||
      CGRepMatch(active, charge_class, qualifier, entity_key, next.repos_key1) != 0) {
    *first = 1;
    return 0;
  }
  *row = next;
  *first = 0;
  return 1;
}

int CGRepDeleteClassFromList(LinkedList* list, int active, const char* charge_class, const char* qualifier,
                             const char* entity_key) {
  int erased = 0;
  cgrepos_rec row;
  for (int first = 1; CGRepListReadNext(list, active, charge_class, qualifier, entity_key, &row, &first);) {
    // Erases the row just read; first stays 0, so the next read goes on from that place.
    list_erase(list);
    ++erased;
  }
  return erased;
}

int CGRepDeleteFromList(LinkedList* list, int active, LinkedList* classes, const char* qualifier,
                        const char* entity_key) {
  int erased = 0;
  char charge_class[5];
  for (int first = 1; CGNextClass(classes, charge_class, &first);)
    erased += CGRepDeleteClassFromList(list, active, charge_class, qualifier, entity_key);
  return erased;
}
