// The order type and channel of an invoice (DA0476) on the header details.
#pragma once

struct invoice_document;

// A non-blank order type must be a known narrative of type "064"
// ("invalid_ordertype"). On a stored document or an automatic credit note a
// changed order type or channel is put to the operator: F9 keeps it and
// marks it for line entry, F1 restores both values as they were before.
// True when the entry may go on.
bool invoice_order_type_accepted(invoice_document* document, const char* order_type_before,
                                 const char* channel_before);
