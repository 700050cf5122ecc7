// Tax detail texts of an order line: VAT code, rates and amounts, the
// supplementary VAT, legal-paper and excise figures and the assessable value,
// shown in the VAT details window when the order shows VAT.
#pragma once

#include "src/cyclor/oi/order_context.h"

// Builds the texts at the value decimals and, with show_flag set (the order
// context's show_vat), shows them. With DA0370 an invoice line's VAT is
// rounded by its VAT code's rule. header_lp holds the order's two
// legal-paper rates.
void oi_line_value_texts(const opdet_rec* line, int show_flag, int decimals, order_ctx* order,
                         const opdetl_rec* lp_line, const opheadl_rec* header_lp,
                         const opdet_xstruct* line_ext);
