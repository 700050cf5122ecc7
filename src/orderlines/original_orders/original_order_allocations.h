// Moving the stock allocations of an order line to the line that takes its
// place in another order.
#pragma once

// Moves every stalloc.m row of the old line (reference "S" and the line
// key) to the new line key. A row that cannot be written under the new key
// ends the run ("ch_oo_aloc_fail").
void move_line_allocations(const char* old_line_key, const char* new_line_key);
