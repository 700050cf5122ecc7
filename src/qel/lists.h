// The doubly linked list of the report language's run-time collections;
// elements belong to the caller.
#pragma once

namespace qel {

struct list_node {
  void* element = nullptr;
  list_node* next = nullptr;
  list_node* previous = nullptr;
};

struct qel_list {
  list_node* first = nullptr;
  list_node* last = nullptr;
};

qel_list* list_new();
// Frees the nodes and the list (not the elements); the second form first
// calls the routine on every element.
void list_free(qel_list* list);
void list_free_with(qel_list* list, void (*routine)(void* element));
qel_list* list_of_one(void* element);
list_node* list_append(qel_list* list, void* element);
list_node* list_prepend(qel_list* list, void* element);
// Inserts before the given node.
list_node* list_insert(qel_list* list, void* element, list_node* before);
// Unlinks the node and frees it.
void list_remove(qel_list* list, list_node* node);
int list_count(const qel_list* list);
bool list_empty(const qel_list* list);

}  // namespace qel
