// The stock an invoice's product component line takes with it, issued the
// way every invoice line's stock leaves: through the cost queues.
#pragma once

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/discounts/bundles/bundle_list.h"

// Issues the quantity despatched of the stored component line (a new line:
// nothing moved before) from its stock row, as an invoice line of its own
// would, and rewrites the line with the quantity issued and the cost of the
// issue. The bundle's line context lends the line its project, demand
// setting and currency. false when the movement was abandoned or found less
// than the whole quantity (a component leaves in full): the transaction may
// then have been rolled back and begun again, and the caller must roll back
// whatever of the bundle it still holds.
bool bundle_component_issue(order_ctx* order, const line_ctx* bundle, opdet_rec& component,
                            const opdet_xstruct& extension);

// Moves the difference between a product component's quantity despatched
// and the quantity it moved before (0 for a new line) as an invoice line of
// its own would (a sale through the cost queues, or its reversal), leaving
// in the line the quantity moved and the cost of the issue; the line is not
// rewritten here. false as for bundle_component_issue.
bool bundle_component_move(order_ctx* order, const line_ctx* bundle, opdet_rec& component,
                           const opdet_xstruct& extension, double moved_before);

// The row's transaction rolled back with every line, stock movement and
// provisional allocation of the bundle in it, and begun again with the
// order header read again under lock; the list holds nothing allocated. A
// transaction that cannot begin again ends the run ("transaction_not_begun").
void bundle_rolled_back(bundle_list& list, order_ctx* order, line_ctx* line);

// Whether the components of an exploded or amended bundle move stock as
// invoice lines of their own: an invoice entered on screen (a credit note's
// components come back into stock directly on explosion; the order load
// moves its own).
bool bundle_components_issued_as_lines(const order_ctx* order);

// Whether the document is a credit note.
bool bundle_credit_note(const order_ctx* order);
