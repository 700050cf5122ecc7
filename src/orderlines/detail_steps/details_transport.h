// The transport plan of a line on its details form: F13, the plan asked for
// when a line that wants one is accepted, and the plan of a new line
// dropped when the line is abandoned.
#pragma once

struct order_ctx;
struct line_ctx;

// Transport planning (DA0746 with DA0820) in order entry.
bool line_transport_planning(const order_ctx& order);

// F13: in an order planned by line (transport mode "1"), the plan entry of
// a line whose plan flag is "Y"; a new line takes its line key first.
void details_transport_plan(order_ctx* order, line_ctx* line);

// F9: a line of an order planned by line, with plan flag "Y", new or
// without that flag before, must get a plan: false when the entry ended
// without one. plan_flag_before is the flag the line came with.
bool details_transport_plan_accepted(order_ctx* order, line_ctx* line, char plan_flag_before);

// F1 on a new line: its plan row, if one was written, is removed.
void details_transport_plan_abandoned(const order_ctx& order, const line_ctx& line);
