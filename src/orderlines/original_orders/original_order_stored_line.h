// The cross-reference row of an order line as the line is stored: written
// for a new line, updated for an amended one, with the line's section.
#pragma once

#include "src/cyclor/oi/order_context.h"

// Writes (kind orig_link::new_line) or updates (orig_link::amended_line)
// the row of the stored line, the order's own number as original order;
// a bundle component's section status is left alone. -1 when written.
int orig_link_store(const order_ctx* order, const opdet_rec& line, const char* section, int kind);
