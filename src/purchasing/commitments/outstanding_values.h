// What is still outstanding of a purchase-order line's commitments: the
// value after a receipt or an invoice, and the outstanding values of its
// commitment rows recalculated from their history.
#pragma once

#include "src/pricing/currency/currency_conversion.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/po_line_table.h"

// The unit cost U that values an order line's commitments: the requisition
// link's (podetc.m row, null for none), the line's own price with DA0585 and
// "POCOMMST" "PORDER".
double commitment_unit_cost(const podet_rec* line, const char* requisition_link);
// 1 + non-recoverable share of the VAT of the tax record under DA0370 and
// DA0361, else 1.
double commitment_uplift(const podet_xstruct* tax);

// (Q - received) x U, Q the lower of the line's quantities at 381 and 389, U
// the unit cost of the requisition link (podetc.m row; the line's price with
// DA0585 and "POCOMMST" "PORDER"); with DA0370 and DA0361 uplifted by the
// non-recoverable share of the VAT of the line's tax record. Rounded.
double receipt_outstanding_value(const podet_rec* line, const char* requisition_link, int decimals,
                                 const podet_xstruct* tax);
// Invoiced by quantity: (Q - the larger of received and invoiced) x U; by
// value: (Q - received) x U while the received value covers the invoiced
// value, else Q x U less the invoiced value. Rounded.
double invoice_outstanding_value(const podet_rec* line, const char* requisition_link, int decimals);

// Recalculates the outstanding values of the order line's rows in the
// currency (or gross) table, code by code: each received ("G") or invoiced
// ("A") row holds the committed value plus the lower of the receipt and
// invoice sums so far (0 once a sum exceeds the commitment), and the
// commitment row and the last row of each code take the final figure, as
// does the vote ledger's copy of the code's first row when vote_handle is
// open (for gross rows only while "NLCOMMCURR" is not "YES").
void recalc_line_outstanding(int handle, int vote_handle, const char* line_key, int decimals, int base_decimals,
                             currency_conversion* conversion);
void recalc_line_outstanding_gross(int handle, int vote_handle, const char* line_key, int decimals, int base_decimals,
                                   currency_conversion* conversion);

// The vote ledger's copy of the row (its vote code's key, or with _first
// the first row of the vote code, kind and line key) takes the row's
// outstanding values; a missing copy is reported.
void refresh_vote_commitment_os(const nlcohis_rec* row, int vote_handle);
void refresh_vote_commitment_os_first(const nlcohis_rec* row, int vote_handle);
