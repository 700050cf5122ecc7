// A batch of up to 19 orders for a picking list, typed or tagged on the
// form "orders".
#pragma once

struct pick_run;

// Takes the batch into run.batch_orders (slots batch_first to batch_rows,
// packed to the front, in entry order) with batch_count; function key 1 when
// the operator left, 9 after an accepted list. Each order that does not
// qualify shows its reason beside it and the list is asked again.
void enter_batch(pick_run& run);
