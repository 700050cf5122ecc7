// The transport plan screens of an order or line: entry (with the customer's
// defaults for a new plan) and the read-only view.
#pragma once

// Keeps the plan of the key (an order-line key, or the order number for a
// plan of the whole order) for the customer: -1 when the operator accepted
// and the plan was written, 0 when abandoned (or the plan could not be kept).
int transport_plan_entry(const char* customer, const char* plan_key);
// Shows the plan of the key read-only ("no_plan_details" when there is none).
void transport_plan_view(const char* plan_key);
