// The choice of one order for a picking list on the form "individual".
#pragma once

struct pick_run;

// Asks for the order (typed, the next one, or from the look-up window),
// refuses orders that cannot be picked, shows the header and asks
// "ok_to_update". Function key 1 (form closed) when abandoned, 9 when an
// order was chosen (form left open, header_row and update_mode set).
void get_so(pick_run& run);

// The text of the order's status into the field "status" (statuses 4, 5, 6).
void show_status(pick_run& run);
