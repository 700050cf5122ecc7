// The payment details of an order or invoice: the window for its header,
// the page display of its instalments and the default instalments.
#pragma once

struct ophead_rec;
struct ophead_xstruct;
struct slcust_rec;
struct slcust_xstruct;

// The payment-details window for the order: a header on file starts from
// its own details, a new one from the customer's. On F9 the details go
// back into the header and true is answered; F1 leaves the header as it was,
// and so does a header table that cannot be read (told, the window not shown).
bool order_payment_details(const char* order_number, ophead_rec* header, const slcust_rec& customer,
                           ophead_xstruct* header_ext, const slcust_xstruct& customer_ext);

// Shows page p of the document's instalments with the header's details on
// the open payment-details form; non-zero when more follow.
int show_order_terms(const char* document, const ophead_rec& header, int page, const ophead_xstruct& header_ext);

// Replaces the document's instalments by those of the terms set of the
// header's method, class and sales type. False when an instalment could not
// be written, or the customer whose currency the amounts are in could not
// be read (the instalments then stay as they were).
bool default_order_terms(const ophead_rec& header, const char* document, const ophead_xstruct& header_ext);

// The header's payment details completed from the customer's defaults:
// minimum amount, payment days, charge indicator (kept in the header only
// without the cash-management tables) and the terms' description, and with
// with_method also the method, class and sales type. -1.
int load_order_terms(ophead_rec* header, const slcust_rec& customer, ophead_xstruct* header_ext,
                     const slcust_xstruct& customer_ext, bool with_method);
