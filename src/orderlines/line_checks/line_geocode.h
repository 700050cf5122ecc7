// The sales-tax geocode and in-city flag of an order line: from the order's
// addresses for a service line, from the warehouse's address for the others.
#pragma once

struct order_ctx;
struct line_ctx;
struct opdet_xstruct;
struct ophead_xstruct;

// A service line's geocode: the ship-to address's with "OPSERVDEF"
// "SHIPTO", else the order-acceptance address's.
void line_geocode_default(opdet_xstruct* line_ext, const ophead_xstruct* header_ext);
// The geocode of the order address "OPSERVDEF" does not name (despatch's
// service lines): the order-acceptance address's with "SHIPTO", else the
// ship-to address's.
void line_geocode_other_address(opdet_xstruct* line_ext, const ophead_xstruct* header_ext);
// The geocode of a general address the operator chooses in the look-up;
// nothing changes when none is chosen or its address row is missing.
void line_geocode_choose(opdet_xstruct* line_ext);

// The geocode of the line's warehouse address: "unable_to_get_ici" (entry
// goes on) when the warehouse has no address row, "vst_bad_usga" when the
// address it names is missing, "vst_bad_ship" when the order's store
// address has another geocode. -1 accepted, 0 refused.
int line_warehouse_geocode(const order_ctx* order, line_ctx* line);
// The same for a line of the warehouse given; where `unlocated_refuses`,
// a warehouse without an address row refuses the line as well.
int warehouse_geocode(const ophead_xstruct* header_ext, const char* warehouse, opdet_xstruct* line_ext,
                      bool unlocated_refuses);
