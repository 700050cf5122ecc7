// What a location of a purchase order received or was invoiced.
#pragma once

#include "src/purchasing/commitments/locations/location_tables.h"

// The received quantity of the cross reference's order line under the text
// (the last matching receipt with a blank text of its own): 1 when found.
int location_receipt_quantity(const char* text, const polocros_rec* cross_reference, double* quantity);
// The invoiced quantity (flag beginning with "Y") or value of the first
// invoice row of the cross reference's order line under the 16-character
// prefix: 1 when found.
int location_invoice_amount(const char* prefix, const char* by_quantity, const polocros_rec* cross_reference,
                            double* amount);
