// The stock an invoice's product component line takes with it, issued the
// way every invoice line's stock leaves: through the cost queues.
#pragma once

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"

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

// Whether the components of an exploded bundle leave stock through the
// invoice line's issue: an invoice entered on screen (a credit note's
// components come back into stock directly; the order load moves its own).
bool bundle_components_issued_as_lines(const order_ctx* order);

// Whether the document is a credit note.
bool bundle_credit_note(const order_ctx* order);
