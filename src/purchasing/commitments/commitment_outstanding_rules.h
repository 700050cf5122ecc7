// The rules that decide an order line's new outstanding commitment after a
// goods receipt or an invoice, and the invoice fields the postings read.
#pragma once

#include <string>

#include "src/purchasing/po_line_table.h"

// The fields of a purchase invoice line (poinvd.m) and of its invoice header
// that the commitment postings read.
struct invoice_posting_fields {
  std::string number;      // line offset 8, 10 characters
  bool final_invoice;      // line offset 104 'y'
  double quantity;         // line offset 150
  double price;            // line offset 166
  double value;            // line offset 192
  bool by_quantity;        // line offset 200 'Y'
  double rate;             // header offset 106, 1 when zero
  std::string reference;   // header offset 150, 22 characters
};
invoice_posting_fields invoice_fields_of(const char* invoice_header, const char* invoice_line);

// New outstanding value of the whole line after a receipt: 1 with the value
// in *result when it changes, 0 when it stays.
int receipt_commitment_outstanding(double current, double* result, const podet_rec* after,
                                   const char* requisition_link, const podet_rec* before, int decimals,
                                   const podet_xstruct* tax);
// The same after an invoice; table letter "G" for the gross table, "" for
// the currency table.
int invoice_commitment_outstanding(double current, double* result, const char* invoice_line, const podet_rec* line,
                                   const char* requisition_link, int decimals, const podet_xstruct* tax,
                                   const char* table_letter);
// 1 when nothing more can be committed on the line ('C' status, or invoiced
// up to an ordered quantity or, by value with DA0585, its value).
int order_line_finished(const podet_rec* line, int decimals);
