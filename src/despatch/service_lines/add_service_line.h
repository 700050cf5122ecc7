// A service line added to the order being despatched: its four stages on
// form "add_service", then the line written under the order's next line
// number, counted in the run's totals and added to the customer's order
// balance.
#pragma once

#include "src/despatch/service_lines/service_add_context.h"

struct despatch_run;

// 0 in any case; the line is written only when all four stages were
// accepted.
int add_service_line(service_add_ctx& ctx);

// F8 of the despatch line entry: the context filled from the run, a service
// line added, the page refilled from its base line and the totals shown
// again.
void despatch_line_add_service(despatch_run& run);
