// The completion of an order in order entry: its final status, the back
// order, hold or release (or the ship-note state of a pick confirmation),
// the header stored, the customer's order balance, advance payments and the
// picking list printed at once.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// What the completion prompt ended with; close: an order without lines is
// closed as deleted instead of released.
enum class completion_outcome { release, release_and_print, hold, close };

// The operator's answers first (credit override, back order, hold or
// release, ship note, advances), then one transaction: purchase orders,
// header, advance allocation and the customer's balance (order_change.h).
// A back order is made in a transaction of its own when the operator asks
// for it; the picking list prints once everything is stored.
void order_completion(order_cycle* cycle);

// The key bar of the completion prompt of a sales order and the keys it
// allows (ended by 0), and whether it offers F10 for an order at "6" or
// beyond.
struct completion_keys {
  const char* key_bar;
  int keys[5];
  bool close_state;
};
completion_keys completion_prompt_keys(char status, bool instant_despatch, bool back_to_back, bool original_orders);

// The ship-note prompt of a pick confirmation: 9 when no prompt applies,
// else the key that ended it (10 print, 9 ready, 1 held, 2 after the
// back-to-back browse of F2, offered with the switch for flags "c" and
// "y"). The ship-note flag becomes "Y" on F9, "H" on F1 unless it is "P".
int ship_note_prompt(ophead_rec* header, bool back_to_back_switch);
