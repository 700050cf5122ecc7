// The order's totals recounted from its lines and stored in its header.
#pragma once

#include "src/cyclor/order_header.h"
#include "src/datafile/xstruct_orders.h"
#include "src/tax/legal_paper_rows.h"

// Recounts the order's totals from its lines into the header; the tax
// details record is the caller's, passed on to the line-tax routine.
void oi_recount_order(ophead_rec* header, ophead_xstruct* extension, opheadl_rec* tax_details);
