// Advance payments of an invoice's order (DA0688): taken off the invoice's
// open item and allocated to it from the cash that paid them.
#pragma once

#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tables/slitem_table.h"

// Whether the posting allocates the advances of the invoice's order: under
// DA0688 with "OPCONINV" not "YES", an order on file whose header extension
// carries an advance above 0, and the order's customer on file and not
// consolidated ("O"). 1 answered, -1 when storage failed.
int invoice_order_advance(const slinv_rec& first_row, bool* advances);

// Allocates every advance of the item's customer and order (opadvd.m) to
// the new invoice item: the advance's cash line (the customer's line in
// slcash.m with the advance's reference) takes the invoice and the amount
// in its first free allocation (a line with all 30 used keeps them) and
// writes its cross-references, and the cash item takes the amount back
// into its outstanding amounts; the advance row is deleted whether or not
// its cash line was found (one not found gives "no_adv_xref" on the
// system log). The invoice item's outstanding amounts then lose what was
// allocated. False when storage failed.
bool advance_allocate_at_posting(const slitem_rec& item);
