// The purchase-invoice lines matched against a purchase order, shown a page
// at a time with the currency and base totals of them all.
#pragma once

// Shows the enquiry of the order until the operator presses F1; changes
// nothing. False when the order is neither on file nor matched by an
// invoice line (told), or its tables cannot be read.
bool po_linked_invoice_enquiry(const char* order_number);
