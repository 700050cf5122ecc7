// Keyed lists: find, ordered insertion and removal.
#include "platform/core/values/lists.h"

// Keeps a doubly linked list in the order of its compare routine. list_find stops at the first
// node that orders after the probe, which is right only while list_merge has placed the nodes with
// that same routine.
ListNode* list_find(ListHead* head, const void* probe) {
  if (!head || !head->compare) return nullptr;
  for (ListNode* node = head->first; node; node = node->next) {
    int order = head->compare(probe, node->data);
    if (order == 0) return node;
    if (order < 0) break;  // past the place where the key would be
  }
  return nullptr;
}

ListNode* list_merge(ListHead* head, ListNode* node) {
  if (!head || !node) return node;
  // Searching from the back puts equal keys in order of arrival; without a compare routine the
  // node goes last.
  ListNode* after = head->last;
  if (head->compare) {
    while (after && head->compare(node->data, after->data) < 0) after = after->prev;
  }
  node->prev = after;
  node->next = after ? after->next : head->first;
  if (node->next) {
    node->next->prev = node;
  } else {
    head->last = node;
  }
  if (after) {
    after->next = node;
  } else {
    head->first = node;
  }
  return node;
}

ListNode* list_rem(ListHead* head, ListNode* node) {
  if (!head || !node) return node;
  if (node->prev) {
    node->prev->next = node->next;
  } else if (head->first == node) {
    head->first = node->next;
  }
  if (node->next) {
    node->next->prev = node->prev;
  } else if (head->last == node) {
    head->last = node->prev;
  }
  // With its links cleared, removing the same node again changes nothing in the list.
  node->next = node->prev = nullptr;
  return node;
}
