// The transport-planning selection of the picking-list create options: the
// carrier and delivery-method code ranges, and the transport batch and load
// ranges that the transport selection match tests.
#pragma once

#include "src/despatch/picking/pick_run.h"

// -1 when the order of run.header_row (with its planning extension in
// run.header_ext) passes the transport selection of the create options, 0
// when it falls outside. An order planned line by line passes when one of
// its lines does. A line that cannot be read fails the open transaction and
// the order.
int transport_selection_check(pick_run& run);

// Whether the line of run.line_row (its planning extension in run.line_ext)
// passes the transport selection of the create options.
bool pick_line_in_transport(const pick_run& run);
