// The tax figures of one order line for totals and documents: goods value,
// VAT and supplementary VAT with codes and rates, excise and assessable
// value, ICMS and IPI, the shared order discount, the settlement-discount
// adjustment and the core value that carries supplementary VAT.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

// Codes are 4-byte texts. order_goods is the goods total over which the order
// discount is shared (0: none). net_value is the line's value without tax,
// goods the goods value reported on the line, line_total net plus all taxes.
// document_kind: bits 4 and 8 take despatched quantities for the core value;
// 4 alone is the kind on which a discount after tax acts. Stored mode (legal
// paper, the sales-tax library, or header status "C" or "8") takes the rates
// stored on the line instead of those of its codes.
void line_tax_amounts(char* vat_code, double* vat_rate, char* svat_code, double* svat_rate,
                      double* svat_amount, ophead_rec* header, opdet_rec* line, double order_goods,
                      double* goods, double* vat_amount, double* net_value, int decimals,
                      int settlement_vat, int settlement_excluded, int split_order_discount,
                      double* line_total, opheadl_rec* lp_header, opdetl_rec* lp_line,
                      int keep_unrounded, opdet_xstruct* line_ext, double* excise_amount,
                      double* excise_rate_out, double* assessable_value, double* core_value,
                      int document_kind);
