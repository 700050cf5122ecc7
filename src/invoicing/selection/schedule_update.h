// The delivery schedules of an invoiced order: its schedule-link rows marked
// invoiced and the despatched quantities, values and latest despatch date of
// its lines added to their schedule detail and header, each update reported
// on the system log.
#pragma once

struct invoice_run;
struct ophead_rec;

// Updates the schedules of one invoiced order (its header as rewritten).
// -1 when every link row of the order was handled, 0 when it stopped at a
// link row whose status is wrong. Uses run.h_opdet, run.h_sohead,
// run.h_sodet, run.h_sosdet, run.qty_fmt and run.so_inv_by_order.
int schedule_update_for_order(invoice_run& run, const ophead_rec& head);

// The same for a consolidated order: each line's original order is updated
// (with the consolidated order's invoice number), a line without one
// updates the consolidated order itself. 0 when any update returned 0,
// else -1.
int update_delivery_schedules(invoice_run& run, const ophead_rec& head);
