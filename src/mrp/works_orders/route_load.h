// The route of a manufactured item loaded into the operations of one works
// order: one works-order operation per route line, with the descriptions of
// its resources and its quantity after the scrap of the operations before.
#pragma once

#include "src/release/works_order_header.h"

inline constexpr int kRouteMissing = -100;

// Loads the route of the 22-character key into wswop.m through the
// operations handle the caller opened (through ws_file_count) and sets the
// header's specification, batch size and mode, operation count and last
// operation; the caller rewrites the header. kRouteMissing when the route
// header does not exist (nothing written), else 0. The route choice and the
// supersession mode serve superseding and alternative routes.
int route_load(char* route_key, bmwoh_rec* header, const bmwoh_xstruct* extension, int route_choice,
               int supersession_mode, int operations_handle);
