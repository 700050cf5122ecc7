// Order tax totals of the order-input library: one line's rounded tax
// amounts added into the order totals, the VAT of the order discount, and a
// line's VAT rounded by its VAT code's rule.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

struct currency_ctx;

// Adds the line's net, gross, VAT and second VAT (and the legal-paper and
// excise amounts under legal paper) into the caller's totals, each amount
// rounded once to decimals; bundle components add nothing. The line-tax
// routine sees header status "C" (rates stored on the line); the stored
// status is back when this returns. goods_total is the value of all the
// order's lines.
void oi_add_line_tax(ophead_rec* header, opdet_rec* line, double goods_total, double* net_total,
                     double* gross_total, double* vat_total, double* vat2_total, int decimals,
                     opheadl_rec* tax_details, opdetl_rec* lp_line, double* lp_total,
                     opdet_xstruct* line_ext, double* excise_total, int mode);
// The line's amount in the order's legal-paper total (ICMS less IPI of its
// legal-paper record); bundle components count nothing.
double oi_line_legal_paper_amount(const opdet_rec* line, const opdetl_rec* lp_line);
// Adds the VAT of the order discount to the VAT total and re-bases the gross
// total on the rounded VAT; 1. With "OPSPLITVAT" "YES" the lines already
// carry it: 0 and nothing changes.
int oi_discount_vat(ophead_rec* header, double* gross_total, double* vat_total, int decimals,
                    ophead_xstruct* header_ext);
// The VAT rate of the order discount: the rate of the VAT code of system key
// "OPDISCVAT" through the VAT matrix for the tax class; 0 when the key is
// missing or blank; an invalid code keeps the last rate found in the run.
double oi_discount_vat_rate(const char* tax_class);
// The line's VAT amount after the rounding rule of its VAT code (the
// default code "OPVATCODE" unless the line's own code is a sales code).
double oi_line_vat_rounded(const opdet_rec* line, currency_ctx* currency);
// The rate between the order currency and the base currency that VAT
// rounding needs, and the decimals to round to in *decimals; 0 when the
// rate is missing (after the pop-up "rate_missing") or the dated conversion
// prepared it.
double oi_vat_rounding_rate(currency_ctx* currency, int* decimals);
