// The address block of invoice entry's header details: the address lines,
// postcode and price date, with the EC details (F14) and the header text
// (F12) where they are in use.
#pragma once

#include "src/orderentry/invoice/invoice_document.h"

// Repeated until F9 with a price date (true; the EC details get their
// defaults) or F1 (false). With DA0263 the ship-to address window comes
// first (a new document taking the company address), its F1 giving false.
bool invoice_address_block(invoice_document* document);
