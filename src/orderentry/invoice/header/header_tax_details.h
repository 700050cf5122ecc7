// What an invoice-entry header takes from its customer beside its address:
// the EC trade details of the document and its standard text (the
// legal-paper tax operations: lp_customer_tax_operations).
#pragma once

#include "src/orderentry/invoice/invoice_document.h"

// With EC trade statistics in use, the document's EC row is deleted and
// made again from the defaults of its customer.
void renew_ec_details(const invoice_document& document);

// With DA0720, a new document or a changed customer takes the standard text
// of its invoice customer (else its customer) as the document's invoice
// text, once for a new document.
void default_text_take(invoice_document* document);

// The header's extension fields taken from the customer with the header:
// the VAT register (DA0370), the payment type (DA0417), the postcode
// (DA0820), the tax class, the sales-tax geography and in-city mark, and
// with Indian legal paper the excise and use types.
void header_extension_from_customer(const slcust_rec& customer, const slcust_xstruct& customer_extension,
                                    ophead_xstruct* extension);
