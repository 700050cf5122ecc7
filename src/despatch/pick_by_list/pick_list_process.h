// The orders of a pick list taken one by one: each checked, its action
// decided (F8 on the prompt: fully picked; F9: asked), its lines allocated
// to what was picked and the order made ready or skipped.
#pragma once

struct pick_by_list_run;

// Walks the orders of run.list_no. 1 when at least one order was made ready.
int pick_list_process(pick_by_list_run& run);

// The order's next to take: the first order of the list's rows (in pick-file
// order) that is not in the orders list yet; false when there is none.
bool pick_next_order(pick_by_list_run& run, char* order_no);

// 1 when the order must be skipped: missing ("order_missing"), not in status
// "4", "5" or "6" ("invalid_status"), held ("order_no_held") or with its ship
// note held ("ord_shipnote_held"); the messages of the last three kinds may
// be silenced with F8 at their first showing. -1 when the header cannot be
// read ("order_not_ready" with the failure): the order counts as failed.
int pick_order_state_check(pick_by_list_run& run, const char* order_no);

// The operator's action for the order on the form "pick_options": 2 fully
// picked, 1 partially picked, 0 not picked (also for any key but F9). The
// run counts follow what became of the order, not the answer.
int pick_order_options(const char* order_no);
