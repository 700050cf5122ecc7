// The F10 close state of order entry's completion prompt, which the
// picking-list program reads: 0 at each pass of the prompt, 1 when F10 was
// offered for an order at "6" or beyond, 2 when it was pressed then.
#pragma once

// True when the state is 2.
bool order_ended_by_f10();
// Sets the state to 0.
void clear_order_end_key();
// Sets the state (0, 1 or 2).
void set_order_end_key(int state);
// The state.
int order_end_key();
