// The EC trade statistics row of a new or copied order line.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"

// Nothing for a comment line or without EC trade statistics. When the line
// of source_key has a row it is copied under the line's key (moved with
// move set); otherwise the row is made from the line, the header's customer
// and the line's item, with the given value decimals and the line's unit
// weight.
void line_ectrade_record(const char* source_key, const opdet_rec& line, const ophead_rec& header, int decimals,
                         bool move);
