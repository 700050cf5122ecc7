// List descriptors of the charge engine's work lists, from the core
// library's heap.
#include "src/charges/lists/charge_lists.h"

#include "platform/core/values/memory.h"
#include "src/charges/engine_memory.h"
#include "src/datafile/list/linked_list.h"

// Builds a list descriptor from zeroed memory and releases it again. Size, mode and keys are set
// before list_create is called, and a key's place in the initializer is the key number that
// readers pass later.
LinkedList* cg_create_list(int data_size, char mode, std::initializer_list<std::pair<int, int>> keys) {
  auto* list = static_cast<LinkedList*>(dy_calloc(1, sizeof(LinkedList)));
  list->data_size = data_size;
  list->mode = mode;
  list->key_count = static_cast<int>(keys.size());
  int k = 0;
  for (const auto& [offset, length] : keys) {
    list->key_offset[k] = offset;
    list->key_length[k] = length;
    ++k;
  }
  list_create(list);
  return list;
}

void cg_free_list(LinkedList* list) {
  if (!list) return;
  // Needs the descriptor, so it comes before the descriptor itself is freed.
  list_free(list);
  CGFree(list);
}
