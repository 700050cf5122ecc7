// EC trade details of document lines: the line's row created silently with
// its defaults from the party and the item, or shown and edited on the form
// "ec_transaction_det" (ec_line_screen.h).
#pragma once

#include "src/tax/ec/ec_rows.h"

// The EC row of a line of kind 11 (sales order line; the party is the
// customer), 12 (sales invoice line) or 13 (purchase invoice line; the
// supplier of the company). The item key and kind (3 sales service, 2
// purchase service, 4 warehouse and product) name the goods; the unit weight
// is the caller's weight of one unit; the purchase-order line (may be empty)
// gives a purchase line its weights. The VAT code (3 characters) is shown
// and entered on purchase lines; the decimals and exchange rate format and
// convert the process value; the arrival flag labels our statistical state
// on sales order lines.
//
// Modes 0 and 1 fill a missing row's defaults (kind 12: statistical
// indicator "Y" only) and refill a row whose item fields were never filled;
// mode 1 writes the row at once, mode 0 only when the user saves with F9;
// mode 2 shows the row. -1 in modes 1 and 2 and when saved; 0 when
// abandoned, for another line kind, or when EC trade is not in use.
int ec_detail_update(const char* line_key, const char* party, const char* item_key, int item_kind, char* vat_code,
                     int line_kind, int mode, int value_decimals, int base_decimals, double exchange_rate,
                     double unit_weight, int handle, int handle_given, const char* company, int arrival,
                     const char* po_line);

// The unit weight and supplementary units of a new line: a sales order line
// takes the item's, else the caller's weight rounded to "STECKGDEC"
// decimals; a purchase line takes its purchase-order line's row, else (with
// "STECWEIGHT" "YES") that order line's own weight; without an order line
// the item's; otherwise 0.
void ec_line_weights(double* weight, double* units, double caller_weight, const stocke_rec& item, int item_found,
                     int line_kind, const char* po_line);
// A new line's defaults from the party's and the item's EC rows, then the
// item's fields (ec_detail_item_fill).
void ec_detail_defaults(opdete_rec* row, int line_kind, const slcuste_rec& party, const stocke_rec& item,
                        const char* our_state, double weight, double units);
// The item-derived fields: commodity code, country of origin, our
// statistical state, a purchase line's weights; marks the row filled.
void ec_detail_item_fill(opdete_rec* row, int line_kind, const stocke_rec& item, const char* our_state,
                         double weight, double units);
