// The currency and decimals in which an order's amounts are shown and costed
// during its despatch.
#pragma once

struct despatch_run;

// customer_currency: the base currency with "LOCALDEC" decimals, or the
// customer's currency with its decimals when its rate is found (a missing
// rate is told and the order goes on in the base currency); the value
// format; the customer's text for lines added during the despatch. A local
// subroutine of the run.
void customer_currency(despatch_run& run);
