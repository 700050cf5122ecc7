// The back-to-back flag of an order on the main form (with back-to-back
// orders on, "OPPOBACK"): its checks, what a change of it may do, and
// whether the order may be deleted.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// The refusal of the flag on F9, or null: "btb_flag_bad" for a flag other
// than y, c or n; "wo_btb_flag_bad" with a works order; in an amendment
// "btb_swap_bad" when a y or c order with cross references or links is
// turned n (else its cross references and links go), "btb_swap_bad2" when
// an n order with an allocated or despatched product line is turned y or
// c ("btb_lines_unread" when its lines cannot all be read), "btb_swap_bad3"
// for a forward order turned y or c.
const char* back_to_back_flag_refusal(order_cycle* cycle);

// "btb_delete_bad" when a y order has purchase cross references or a c
// order back-to-back links; else null.
const char* back_to_back_deletion_refusal(const order_cycle& cycle);

