// The route of a manufactured item loaded into the operations of one works
// order: one works-order operation per route line, with the descriptions of
// its resources and its quantity after the scrap of the operations before.
#pragma once

#include "src/release/works_order_header.h"

inline constexpr int kRouteMissing = -100;

// Loads the route of the 22-character key into wswop.m through the
// operations handle the caller opened (through ws_file_count) and sets the
// header's specification, batch size and mode, operation count and last
// operation; the caller rewrites the header. With alternative routes
// installed the route choice is a day (above 0: a route superseding the
// item's on that day may be taken into the route key, without asking when
// the supersession mode is below 0, else by "WSSUPERLD"), -2 an alternative
// or -3 a superseding route already chosen (both in the alternative route
// tables); anything else the item's own route. kRouteMissing when the route
// header (or the whole route header table) does not exist (nothing
// written), else 1 when a superseding route was taken and 0 when not; the
// failure of a route or resource table that is there but cannot be read. A
// run that shows its progress form "tickover" sees the operation loading.
int route_load(char* route_key, bmwoh_rec* header, const bmwoh_xstruct* extension, int route_choice,
               int supersession_mode, int operations_handle);
