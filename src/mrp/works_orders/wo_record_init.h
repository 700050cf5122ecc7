// New works-order header and line rows: every text field blanks followed by
// its terminating zero, every amount and counter zero.
#pragma once

#include "src/mrp/bmwod_table.h"
#include "src/release/works_order_header.h"

bmwoh_rec* bmwoh_init(bmwoh_rec* row);
bmwod_rec* bmwod_init(bmwod_rec* row);
