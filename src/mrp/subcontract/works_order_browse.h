// The look-up window over the works-order headers (bmwoh.m).
#pragma once

#include "platform/screen/browse.h"

struct bmwoh_rec;

// With a tag limit of 0 the operator picks the order to look in (works
// order, alpha code, product and, unless the legend mode is on, customer
// and, with DA0930 and "PR_INSTAL", project: the orders that have one, in
// project order), then chooses a header: it is left in the header buffer and its number in
// the key text (11 bytes). Above 0 the headers are shown by works order
// and up to that many may be tagged (the caller fetches the tagged keys).
// The search starts at the key text; a filter, when given, decides which
// headers are shown. The key that ended the look-up (9 when one was
// chosen).
int works_order_browse(int tag_limit, int header_handle, char* key_text, bmwoh_rec* header, BrowseFilter filter,
                       int value_decimals, int weight_decimals);
