// Deleting a document of invoice entry in status "7": every line removed
// (or kept when deletions are only marked) with the stock it moved moved
// back and its demand corrected, the header and the rows hanging off it
// removed, the order balance corrected and the deletion logged.
#pragma once

#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"

// After the operator's confirmation (and the demand question), the whole
// document in one transaction; false when the operator declined, or when it
// could not be stored (reported, nothing changed).
bool delete_invoice_document(invoice_entry_run* run, invoice_document* document);

// Whether a line's stock is moved back when its document is deleted: a
// stock product line ("P") with a unit other than "*value", never on a
// reclaim; on an automatic document (with DA0611) only a line whose stock
// the automatic document moved.
bool line_stock_reversed(unsigned mode, const opdet_rec& line, const opdet_xstruct& extension);
