// The buyer-authorisation list of a raising run.
#include "src/mrp/raising/buyer_authorisation.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"

// Collects the orders of a run with the one buyer their lines agree on, in a linked list where
// each node owns the next. Orders are added first, since a buyer noted for an unknown order is
// lost; taking empties the list, so it comes after the last note.
void mr_auth_list_add(mr_auth_list* list, const char* order_number) {
  auto node = std::make_unique<mr_auth_node>();
  std::snprintf(node->order_number, sizeof node->order_number, "%-10.10s", order_number);
  std::snprintf(node->buyer, sizeof node->buyer, "%-8.8s", "");
  node->conflict = false;
  node->next = std::move(*list);
  *list = std::move(node);
}

void mr_auth_list_note(const mr_auth_list& list, const char* order_number, const char* buyer) {
  if (blank(buyer, 8)) return;
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", order_number);
  char code[9];
  std::snprintf(code, sizeof code, "%-8.8s", buyer);
  for (mr_auth_node* node = list.get(); node; node = node->next.get()) {
    // Both sides are padded to ten characters, so short numbers compare equal.
    if (std::strcmp(node->order_number, number) != 0) continue;
    if (blank(node->buyer, 8))
      std::memcpy(node->buyer, code, sizeof code);
    else if (std::strcmp(node->buyer, code) != 0)
      node->conflict = true;
    return;
  }
}

// The caller's buffers need 11 and 9 bytes, terminators included.
int mr_auth_list_take(mr_auth_list* list, char* order_number, char* buyer) {
  while (*list && ((*list)->conflict || blank((*list)->buyer, 8))) *list = std::move((*list)->next);
  if (!*list) return 0;
  std::memcpy(order_number, (*list)->order_number, 11);
  std::memcpy(buyer, (*list)->buyer, 9);
  *list = std::move((*list)->next);
  return 1;
}
