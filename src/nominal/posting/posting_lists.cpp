// Posting lines kept in memory instead of a posting work file: a run-wide
// registry of named lists that a posting program fills and the nominal
// posting routine reads, when the database is the consolidation master.
#include "src/nominal/posting/posting_lists.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// ConLinkedList ties an owner and a name to a list through one fixed table shared by the whole
// run. A slot holds only a pointer, so the caller's LinkedList must stay in place until it is
// released. A slot is free while its owner is null, so owners must not be null. Lines go in
// through WriteListEntry and come back through ListFirstNext, which DumpListToFile also uses.
struct Slot {
  const void* owner = nullptr;
  char name[24] = {};  // a period file name ("sln<process>.T03")
  LinkedList* list = nullptr;
};

Slot slots[posting_list_slots];

// Worked out on the first call and kept, so a later change of the key has no effect in the same
// run.
bool registry_active() {
  static const bool active = SysKeyYes("CONLINKEDL", "10") && MasterOrDA0651();
  return active;
}

// The slot of the owner or name, -1 when none; free gets the first slot
// without owner.
int find_slot(int mode, const void* owner, const char* name, int* free) {
  *free = -1;
  for (int n = 0; n < posting_list_slots; ++n) {
    Slot& slot = slots[n];
    if (!slot.owner) {
      // Meaningful only when the search returns -1, since a match ends the scan early.
      if (*free < 0) *free = n;
      continue;
    }
    // Names compare over 23 characters, the length a slot can store, so a longer name still
    // matches its cut copy.
    if (mode == posting_list::by_owner ? slot.owner == owner
                                       : std::strncmp(slot.name, name ? name : "", sizeof slot.name - 1) == 0)
      return n;
  }
  return -1;
}

}  // namespace

LinkedList* ConLinkedList(int type, int mode, const void* owner, LinkedList* list, const char* name,
                          int* active) {
  *active = registry_active() ? 1 : 0;
  if (!*active) return list;
  int free = -1;
  const int found = find_slot(mode, owner, name, &free);
  switch (type) {
    case posting_list::find:
      if (found < 0) {
        *active = 0;
        return list;
      }
      // After this, a search by the former owner no longer finds the list.
      if (mode == posting_list::by_name) slots[found].owner = owner;
      return slots[found].list;
    case posting_list::create: {
      // The caller's own list stays untouched here, so the caller must go on with the returned
      // pointer.
      if (found >= 0) return slots[found].list;
      if (free < 0) {
        *active = 0;
        return list;
      }
      *list = LinkedList{};
      list->data_size = posting_line_size;
      list->mode = 'D';
      list->key_count = 0;
      list_create(list);
      Slot& slot = slots[free];
      slot.owner = owner;
      std::snprintf(slot.name, sizeof slot.name, "%s", name ? name : "");
      slot.list = list;
      return list;
    }
    case posting_list::release:
      // Frees the list passed in even when no slot matches it.
      list_free(list);
      if (found >= 0) slots[found] = Slot{};
      return list;
    default:
      return list;
  }
}

int WriteListEntry(LinkedList* list, char* line) {
  // Writes byte 264 whatever the text length, so the buffer must hold at least 265 bytes.
  line[posting_line_size - 1] = '\0';
  const int result = list_insert(list, line);
  std::memset(line, 0, 4);
  return result;
}

int ListFirstNext(int mode, char* buffer, LinkedList* list) {
  if (mode == 1) return list_read_seq(list, "F", buffer);
  if (mode == 0) return list_read_seq(list, "N", buffer);
  return 0;
}

void DumpListToFile(LinkedList* list) {
  char name[64];
  std::snprintf(name, sizeof name, "workll%d.tmp", uniqueno());
  char path[4200];
  evalpath(path, Get_wdpath(), name);
  FILE* file = topen(rmc(path), "w", 0);
  if (!file) {
    *Geterrcode() = -1;
    return;
  }
  char line[posting_line_size];
  // Starts again from the first line, which moves the list's reading position. No line break is
  // added between entries.
  for (int found = ListFirstNext(1, line, list); found; found = ListFirstNext(0, line, list))
    std::fprintf(file, "%s", line);
  tclose(file);
  *Geterrcode() = 0;
}
