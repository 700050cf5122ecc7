// Posting a goods receipt or a supplier invoice against an order line's
// commitments location by location (the line's location cross references).
#pragma once

#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"

// What each location received under the goods-received reference, valued
// at the requisition link's unit cost, as "G" history rows spread over the
// coding lines; then the line's outstanding values recalculated. Nothing
// when currency commitments are not kept. The fifth argument is not read. 1.
int commit_location_receipt(const char* grn_reference, const pohead_rec* header, const podet_rec* line,
                            const char* requisition_link, const void* unused, int decimals,
                            const podet_xstruct* tax);
// What each location was invoiced, as "A" history rows in the currency and
// gross tables (held back for the deferred invoice posting as the settings
// say); then, when not deferred, the outstanding values recalculated. 1.
int commit_location_invoice(const char* invoice_header, const char* invoice_line, const pohead_rec* header,
                            const podet_rec* line, const char* requisition_link, const podet_xstruct* tax,
                            int decimals);
