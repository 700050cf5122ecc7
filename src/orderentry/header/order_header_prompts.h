// The prompts and descriptions of the codes part of an order's header
// details.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// Whether the details carry the partial-release flag (order entry outside
// pick confirmation, with partial release on), and the order type.
bool partial_release_on(const order_cycle& cycle);
bool order_type_on();

// Shows the prompts the order's mode and features call for (the settlement
// category's under INTPHASE, else the rate's and the days'), the currency
// of the order ("local_currency" for none), the customer's special price
// list (DA0355) and the descriptions of language, delivery method and
// carrier.
void show_code_prompts(const order_cycle& cycle);

// The descriptions of the header's language, delivery method and carrier.
void show_narrative_descriptions(const ophead_rec& header);
