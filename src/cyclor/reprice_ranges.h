// The ranges of the reprice run: order, customer, alpha code, analysis
// codes, territory, class and region of the standard orders to reprice.
#pragma once

#include "src/cyclor/rows/order_header.h"

struct reprice_ranges {
  char order_start[11], order_end[11];
  char cust_start[9], cust_end[9];
  char alpha_start[9], alpha_end[9];
  char anal1_start[11], anal1_end[11];
  char anal2_start[11], anal2_end[11];
  char anal3_start[11], anal3_end[11];
  char terr_start[7], terr_end[7];
  char class_start[7], class_end[7];
  char region_start[7], region_end[7];
};

// Shows the ranges on form "main" and takes them; F1 and F9 end the input.
// The key that ended it.
int reprice_ranges_input(reprice_ranges& ranges);

// 1 when the header is past the end order (an empty end sets no bound).
int reprice_past_end(const ophead_rec& header, const reprice_ranges& ranges);

// 1 for a standard order with a price band whose customer, alpha code,
// analysis codes, territory, class and region all lie in their ranges.
int reprice_selected(const ophead_rec& header, const reprice_ranges& ranges);
