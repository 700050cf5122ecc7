// Posting a goods receipt or a supplier invoice against the commitments of a
// purchase-order line as a whole, in the document's currency and gross.
#pragma once

#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"

// The requisition link is the line's podetc.m row (null for none); the tax
// record the line's extension (VAT percentages). The invoice header and line
// are the purchase invoice's records (rate at 106, reference at 150; number,
// final flag, quantity, price, value and invoicing flag of the line).

// The received quantity changed from before to after: the commitment rows
// take the line's new outstanding value, a "G" history row records the
// change. 1, or 0 when a commitment row was missing.
[[nodiscard]] int commit_order_receipt(const char* grn_reference, const pohead_rec* header, const podet_rec* after,
                         const char* requisition_link, const podet_rec* before, int decimals,
                         const podet_xstruct* tax);
// An invoice line matched to the order line: "A" history rows (gross first
// with DA0585 and "NLCOMMGRS"). 1 done, 0 failed, -1 when the gross side was
// posted and the currency side is left to the deferred invoice posting.
[[nodiscard]] int commit_order_invoice(const char* invoice_header, const char* invoice_line, const pohead_rec* header,
                         const podet_rec* line, const char* requisition_link, int decimals, const podet_xstruct* tax);
// The gross side of commit_order_invoice (nlcohisg.m, prcog.m), consuming the
// received-not-invoiced rows. 1, or 0 when a gross commitment row was missing.
[[nodiscard]] int commit_order_invoice_gross(const char* invoice_header, const char* invoice_line, const pohead_rec* header,
                               const podet_rec* line, const char* requisition_link, int decimals,
                               const podet_xstruct* tax);
