// Moving the stock allocations of an order line to the line that takes its
// place in another order.
#pragma once

// Moves every stalloc.m row of the old line (reference "S" and the line
// key) to the new line key: each row is written again under the new key
// and the old row erased. A row another user holds is waited for (see
// read_while_held; "record_locked" to an operator). True when every row
// moved (also when there are none, or no allocation table); false when a
// row could not be read, written ("ch_oo_aloc_fail") or erased, or the wait
// gave up: the open transaction is then marked failed with the reason, so
// that no allocation is left on both lines.
bool move_line_allocations(const char* old_line_key, const char* new_line_key, bool operator_present = true);
