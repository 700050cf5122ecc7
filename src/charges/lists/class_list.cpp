// Class lists: the charge classes a calculation or a repository operation
// works through, in the order added.
#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "src/charges/engine_support.h"
#include "src/charges/lists/charge_lists.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Keeps charge classes as five-byte records, four characters and a NUL, in a list without keys, so
// a lookup walks from the first record and compares. Classes are padded by class_text before they
// are stored or looked for, which makes both sides of the comparison the same length. Lookups,
// walks and the trace share the list's one position, and CGRemoveClass relies on it to erase what
// the lookup found.
constexpr int class_size = 5;

// "AB" becomes "AB" and two blanks, "DISCOUNT" becomes "DISC", and null becomes four blanks.
void class_text(char* text, const char* charge_class) {
  std::snprintf(text, class_size, "%-4.4s", charge_class ? charge_class : "");
}

}  // namespace

LinkedList* CGCreateClassList() { return cg_create_list(class_size, 'D', {}); }

void CGFreeClassList(LinkedList* list) { cg_free_list(list); }

void CGAddClass(LinkedList* list, const char* charge_class) {
  char text[class_size];
  class_text(text, charge_class);
  list_insert(list, text);
}

int CGReadClass(LinkedList* list, const char* mode, char* charge_class) {
  if (!list_created(list)) return 0;
  if (mode[0] != 'D') return list_read_seq(list, mode, charge_class);
  char wanted[class_size];
  class_text(wanted, charge_class);
  char found[class_size];
  // The scan moves the list's position, so a lookup made during a CGNextClass walk changes where
  // that walk goes on.
  for (const char* step = "F"; list_read_seq(list, step, found); step = "N")
    if (_scomp(found, wanted) == 0) return -1;
  return 0;
}

int CGNextClass(LinkedList* list, char* charge_class, int* first) {
  char found[class_size];
  // Read into a local buffer, so that the caller's class stays as it was when the end is reached.
  const int read = CGReadClass(list, *first ? "F" : "N", found);
  if (read) {
    *first = 0;
    std::memcpy(charge_class, found, class_size);
  } else {
    *first = 1;
  }
  return read;
}

void CGRewriteClass(LinkedList* list, const char* charge_class) {
  char text[class_size];
  class_text(text, charge_class);
  list_rewrite(list, text);
}

void CGClearClassList(LinkedList* list) { list_clear(list); }

int CGRemoveClass(LinkedList* list, const char* charge_class) {
  char wanted[class_size];
  class_text(wanted, charge_class);
  if (!CGReadClass(list, "D", wanted)) return 0;
  // Erases the record the lookup stopped on; no other read of the list may come between the two.
  list_erase(list);
  return -1;
}

void PopClassList(LinkedList* list) {
  if (!CGDebugOn()) return;
  if (!list_created(list)) {
    cg_trace("PopClassList: Class list not created!\n");
    return;
  }
  cg_trace("Number of charge classes in list [%d]\n", list->record_count);
  char found[class_size];
  int link = 0;
  for (const char* step = "F"; list_read_seq(list, step, found); step = "N")
    cg_trace("Link %d: Class [%s]\n", ++link, found);
}
