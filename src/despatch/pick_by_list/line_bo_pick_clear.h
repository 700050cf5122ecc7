// The back-order pick quantities of an order line cleared once the line's
// allocation was set to what was picked.
#pragma once

// Sets both back-order pick quantities of the line (in stock units and in
// the line's unit, extension table opdetpg.m) to 0 and rewrites the line
// through instance 1 of the order-line table. 1 when done, 0 when the line
// cannot be read or written.
int line_bo_pick_clear(const char* line_key);
