// The coding lines of an order line, and the one that carries a nominal
// code.
#pragma once

#include <vector>

#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/po_line_table.h"

// Reads the coding lines under the 15-character prefix (type letter and
// document line key) in key order up to the first one coded to the nominal
// code: true with that row in row; false when none is (row holds the last
// row read). A coding table that cannot be read fails the posting in hand.
bool position_coding_row_for_nominal(const char* prefix, const char* nominal_code, ponlcode_rec* row);
// The coding lines of the order line ("O" and its 14-character key) in key
// order; a coding table that cannot be read fails the posting in hand.
std::vector<ponlcode_rec> order_line_codings(const podet_rec* line);
