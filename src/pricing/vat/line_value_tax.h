// The value of an order line from its quantity and net price, and its tax by
// the sales-tax library, the Australian sales tax or VAT.
#pragma once

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

// Stores the rounded value (quantity x price, to the decimals and the
// smallest currency unit) in *value and works out the line's tax. 1 when the
// tax was worked out; 0 when the sales-tax library failed ("vst_bad_calctax"
// is told, after the open transaction when there is one; the value stays
// stored).
int line_value_tax(double* value, double quantity, double price, opdet_rec* line, int decimals,
                   opdetl_rec* lp_line, opheadl_rec* lp_header, opdet_xstruct* extension);
