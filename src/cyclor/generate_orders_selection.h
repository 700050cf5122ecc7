// Which standard orders generate orders selects: status "S", the first
// schedule date in the date range, every range of the form, and product
// group C on one of the lines when one is asked for.
#pragma once

#include "src/cyclor/generate_orders_form.h"
#include "src/cyclor/rows/order_header.h"

// -1 when the value lies below start, or above end when end is not empty
// (compared as the tables' keys compare); otherwise 0.
int range_test(const char* value, const char* start, const char* end);

// 0 when a line of the header's order on the opdet.m handle has the product
// group C (analysis_c) given, -1 when the order's lines end first.
int line_group_test(int opdet_handle, const ophead_rec& header, const char* group);

// The day numbers of the date range: empty fields give 01/01/80 and 31/12/30.
struct selection_days {
  long start = 0;
  long end = 0;
};
selection_days selection_range_days(const generate_parameters& parameters);

// Whether a standard order falls due and lies in every range; the caller
// has made sure the header's status is "S".
bool standard_order_selected(const ophead_rec& header, const generate_parameters& parameters,
                             selection_days days, int opdet_handle);
