// Doubly linked lists.
#include "src/qel/lists.h"

#include "platform/core/values/memory.h"

namespace qel {

// Builds and edits doubly linked lists of untyped element pointers. Insertion without a position
// and prepending to an empty list both end in list_append, which handles the empty case. The edits
// keep first, last and the neighbours' links in agreement, and rely on dy_calloc storage starting
// as zeros.
qel_list* list_new() { return static_cast<qel_list*>(dy_calloc(1, sizeof(qel_list))); }

void list_free_with(qel_list* list, void (*routine)(void* element)) {
  if (!list) return;
  for (list_node* node = list->first; node;) {
    // The successor is read first, because the node is gone after dy_free.
    list_node* next = node->next;
    if (routine) routine(node->element);
    dy_free(node);
    node = next;
  }
  dy_free(list);
}

void list_free(qel_list* list) { list_free_with(list, nullptr); }

qel_list* list_of_one(void* element) {
  qel_list* list = list_new();
  list_append(list, element);
  return list;
}

list_node* list_append(qel_list* list, void* element) {
  auto* node = static_cast<list_node*>(dy_calloc(1, sizeof(list_node)));
  node->element = element;
  node->previous = list->last;
  if (list->last) list->last->next = node;
  else list->first = node;
  list->last = node;
  return node;
}

list_node* list_prepend(qel_list* list, void* element) {
  return list->first ? list_insert(list, element, list->first) : list_append(list, element);
}

list_node* list_insert(qel_list* list, void* element, list_node* before) {
  if (!before) return list_append(list, element);
  auto* node = static_cast<list_node*>(dy_calloc(1, sizeof(list_node)));
  node->element = element;
  node->next = before;
  node->previous = before->previous;
  // Without a predecessor the new node becomes the head; last stays as it is, since before still
  // follows the new node.
  if (before->previous) before->previous->next = node;
  else list->first = node;
  before->previous = node;
  return node;
}

void list_remove(qel_list* list, list_node* node) {
  // Removing the only node sets first and last to null, as in a new list.
  if (node->previous) node->previous->next = node->next;
  else list->first = node->next;
  if (node->next) node->next->previous = node->previous;
  else list->last = node->previous;
  dy_free(node);
}

int list_count(const qel_list* list) {
  int n = 0;
  for (const list_node* node = list->first; node; node = node->next) ++n;
  return n;
}

bool list_empty(const qel_list* list) { return list->first == nullptr; }

}  // namespace qel
