// The quantity of an order line still to pick, and its back-ordered part.
#pragma once

struct opdet_rec;
struct opdet_xstruct;

// Allocated less despatched; with back orders picked (the rule "LINES" or
// "ORDER", empty when they are not), "LINES" adds the extension's pick
// quantity and "ORDER" takes ordered less despatched. back_qty receives
// the back-ordered part (0 by default).
double line_pick_quantity(const opdet_rec& line, const opdet_xstruct& ext, const char* back_rule,
                          double* back_qty);
