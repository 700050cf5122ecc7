// Values of delivery-schedule lines (sodet.m): their VAT, supplementary VAT,
// tax total and excise, worked as for order lines on a layout of their own,
// without rounding to the smallest currency unit.
#pragma once

#include <cstddef>

#include "src/datafile/extensions/xstruct_orders.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

inline constexpr int sodet_file = 74;
inline constexpr std::size_t sodet_size = 677;

#pragma pack(push, 1)
struct sodet_rec {
  char key[22];                 // order number and line number
  char warehouse[4];
  char product[21];
  char unused_47[1];
  char description[41];
  char unused_89[39];
  char last_despatch_date[10];  // latest despatch invoiced against the detail
  char unused_138[62];
  double quantity;
  double despatched_total;      // invoiced despatches, stock unit
  double invoiced_value_total;
  double last_invoice_qty;      // despatched quantity of the last invoice
  double list_price;
  char unused_240[16];
  double value;                 // net value
  char unused_264[129];
  char vat_ind[2];              // "Y": prices include VAT
  char unused_395[6];
  double vat_amount;
  double vat_rate;
  char unused_417[16];
  double gross_value_1;         // unit values of the legal-paper gross value
  union {
    double gross_value_2;
    double tu_despatched_total;  // invoiced despatches, transaction unit (outside legal paper)
  };
  double last_invoice_tu_qty;   // transaction-unit quantity of the last invoice
  double gross_multiplier;
  char unused_465[177];
  char vat_code[4];
  char supp_vat_code[4];
  double svat_amount;
  double supp_vat_rate;
  char unused_666[11];
};
#pragma pack(pop)

static_assert(sizeof(sodet_rec) == sodet_size);
static_assert(offsetof(sodet_rec, warehouse) == 22);
static_assert(offsetof(sodet_rec, product) == 26);
static_assert(offsetof(sodet_rec, description) == 48);
static_assert(offsetof(sodet_rec, last_despatch_date) == 128);
static_assert(offsetof(sodet_rec, quantity) == 200);
static_assert(offsetof(sodet_rec, despatched_total) == 208);
static_assert(offsetof(sodet_rec, invoiced_value_total) == 216);
static_assert(offsetof(sodet_rec, last_invoice_qty) == 224);
static_assert(offsetof(sodet_rec, last_invoice_tu_qty) == 449);
static_assert(offsetof(sodet_rec, list_price) == 232);
static_assert(offsetof(sodet_rec, value) == 256);
static_assert(offsetof(sodet_rec, vat_ind) == 393);
static_assert(offsetof(sodet_rec, vat_amount) == 401);
static_assert(offsetof(sodet_rec, vat_rate) == 409);
static_assert(offsetof(sodet_rec, gross_value_1) == 433);
static_assert(offsetof(sodet_rec, gross_value_2) == 441);
static_assert(offsetof(sodet_rec, gross_multiplier) == 457);
static_assert(offsetof(sodet_rec, vat_code) == 642);
static_assert(offsetof(sodet_rec, supp_vat_code) == 646);
static_assert(offsetof(sodet_rec, svat_amount) == 650);
static_assert(offsetof(sodet_rec, supp_vat_rate) == 658);

// The line's excise under Indian legal paper, from the rate of its excise
// code and the line's net value as base: 0 when exempt, the part of the base
// when the base includes it, else the rate of the base; rounded. The record
// keeps the amount, the rate and the base.
double so_line_excise(const sodet_rec* line, sodet_xstruct* excise, int decimals);

// Sets the line's VAT and supplementary VAT rates and amounts and its net
// value for a value; as line_vat_calc (non-zero at once with the sales-tax
// library, 0 without legal paper, else the ICMS calculation's result).
int so_line_vat_calc(double value, sodet_rec* line, int decimals, sodetl_rec* lp_line,
                     soheadl_rec* lp_header, sodet_xstruct* excise);

// The VAT of the line for a value (sets the net value with a supplementary
// code); under legal paper the stored VAT and supplementary amounts.
double so_line_tax_total(double value, sodet_rec* line, int decimals, sodet_xstruct* excise);
