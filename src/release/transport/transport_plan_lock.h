// Whether an order is held by a transport plan that is being planned: its
// plan detail names a batch whose status is "in batch" ("1") while
// "OPTPLNLOCK" does not let such orders be changed.
#pragma once

struct ophead_xstruct;

// By the order's planning level: at order level the order's own detail
// (when the order's plan status is "1"), at line level the detail of any
// line. 1 held, 0 free, a negative status when a row could not be read.
int transport_plan_in_progress(const char* order_number, const ophead_xstruct& header_ext);
