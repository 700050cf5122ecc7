// The payment details of an invoice (or, with the cash-management tables,
// of a credit document) asked at the end of its header details.
#pragma once

struct invoice_document;

// False when the payment-details window was abandoned: the header details
// are then entered again. True when no details are asked, when the
// customer has no payment method for a new document or one without a
// method, or when the window ended with F9 (the header then holds them).
bool invoice_payment_details(invoice_document* document);
