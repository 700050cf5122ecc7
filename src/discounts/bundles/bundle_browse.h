// The operator's review of a bundle's explosion list: the browse of its
// components, the choice of alternatives (F4) and, on credit notes, the
// change of a component's cost (F8).
#pragma once

#include "src/discounts/bundles/bundle_list.h"

struct order_ctx;

// The browse over the list until F1 or F9: 1 after F9 (the list as it now
// stands is to be written), 0 after F1.
int bundle_component_browse(bundle_list& list, order_ctx* order);

// The cost of a product component typed on form "credit_notes" (costing by
// the LIFO or FIFO queues only): -1 when F9 stored a new unit cost, else 0.
int bundle_cost_change(bundle_node& node, order_ctx* order);
