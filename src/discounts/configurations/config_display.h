// The last step of a configured product typed on an order line: one order
// line made, priced, allocated and stored for each line of the
// configuration.
#pragma once

#include "src/discounts/configurations/config_order_steps.h"

// Makes the lines of the state's configuration (a leading comment with the
// configuration's description when its header names a document code): each
// filled from its service or stock row, given its quantities, priced,
// allocated and stored, and shown on the line array. A line whose service
// or product cannot be had, or whose pricing, allocation or store fails, is
// dropped with its message and the next is made. The configuration is
// unlocked; -99 (the row is finished).
int config_display(order_ctx* order, line_ctx* line, config_line_state* state);
