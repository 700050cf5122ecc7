// The core library's keyed lists: doubly linked nodes kept in the order of a
// compare routine over their data blocks. The caller owns the nodes and their
// data (usually from dy_calloc) and frees them after taking them off.
#pragma once

struct ListNode {
  ListNode* next = nullptr;
  ListNode* prev = nullptr;
  void* data = nullptr;
};

// Negative, 0 or positive as the first data block orders before, equal to or
// after the second.
using ListCompare = int (*)(const void* a, const void* b);

struct ListHead {
  ListNode* first = nullptr;
  ListNode* last = nullptr;
  ListCompare compare = nullptr;
};

// The first node whose data compares equal to the probe (a data block, or as
// much of one as the compare routine reads); null when there is none.
ListNode* list_find(ListHead* head, const void* probe);
// Links the node in key order, after the nodes with an equal key; returns it.
ListNode* list_merge(ListHead* head, ListNode* node);
// Unlinks the node from the list; returns it.
ListNode* list_rem(ListHead* head, ListNode* node);
