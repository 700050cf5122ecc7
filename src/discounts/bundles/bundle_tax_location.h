// The sales-tax location of a bundle's component line (the sales-tax
// library, DA0263): the geocode and in-city flag the line is taxed at.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"

// A service line takes the ship-to address's geocode and in-city flag
// ("OPSERVDEF" "SHIPTO") or the order-acceptance address's; a stock line
// those of its warehouse's address ("unable_to_get_ici" when the warehouse
// has no location row, "vst_bad_usga" when the address it names is
// missing), which must match the geocode of the order's store address when
// that has one ("vst_bad_ship"). Comment lines keep theirs. -1, or 0 after
// the message when the line cannot be taxed.
int bundle_component_tax_location(const ophead_xstruct& header_ext, const opdet_rec& line,
                                  opdet_xstruct& line_ext);
