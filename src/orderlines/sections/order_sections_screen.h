// The section screen: a section's descriptions and dates entered from one of
// its lines.
#pragma once

#include "src/cyclor/rows/order_line.h"

// Shows the section of the code in the order of the line key (form
// "sections", program "sections" of module "op"); a new section takes the
// line's promise date. F9 (only with a promise date) writes or rewrites the
// section, sets the line's promise date from it and rewrites the promise date
// of the section's other lines (the line itself is the caller's to store); a
// line that has gone shows "oo_gone" and ends that. F1 leaves all as it was.
void section_entry(int opsect, int oporigx, const char* code, const char* line_key, opdet_rec* line);
