// The header's partial-release flag put on each line of the order.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"

// Reads every line of the order with its partial-release column, sets the
// column to the header's flag and rewrites the line, releasing each lock.
// -1 when every line was rewritten, 0 when a line could not be read or
// rewritten (the lines before it keep the new flag).
int lines_partial_release_set(int line_handle, const ophead_rec* header, const ophead_xstruct* header_ext);
