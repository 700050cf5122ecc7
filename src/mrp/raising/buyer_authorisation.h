// The automatic buyer authorisation of orders raised in one run: each new
// order is noted, then the buyer of every line added to it; an order whose
// lines name one buyer only (blank buyers aside) is authorised by that buyer
// once the run's orders are written.
#pragma once

#include <memory>

struct mr_auth_node {
  char order_number[11];
  char buyer[9];
  bool conflict;
  std::unique_ptr<mr_auth_node> next;
};
using mr_auth_list = std::unique_ptr<mr_auth_node>;

// Notes a new order (newest first).
void mr_auth_list_add(mr_auth_list* list, const char* order_number);
// Notes the buyer of a line of the order: a blank buyer is ignored, the first
// is kept, another sets the order in conflict. Orders not noted are ignored.
void mr_auth_list_note(const mr_auth_list& list, const char* order_number, const char* buyer);
// Drops the orders in conflict or without a buyer and hands out the next
// one (order number 10 characters, buyer 8), taking it off the list: 1, or 0
// when none is left.
int mr_auth_list_take(mr_auth_list* list, char* order_number, char* buyer);
