// The shipping fields of an invoice on the header details form: the
// shipping record filled from the header, its prompts and descriptions,
// its look-ups and its checks before it goes back into the header.
#pragma once

#include "src/orderentry/invoice/invoice_document.h"
#include "src/stock/shipping/ship_details.h"

// Fills the record from the document's header on form "header_details"
// (a new invoice takes the form's initial shipping values) and shows the
// prompts and descriptions of the section.
void invoice_ship_setup(ship_details* details, const invoice_document& document);
// The checks on accept: 0 when the details pass (and are put back into the
// header), else the field to enter again (the refusal shown).
int invoice_ship_accept(ship_details* details, ophead_rec* header);
