// The payment-terms window of the order enquiry: the order's payment
// details and instalments shown page by page.
#pragma once

struct ophead_rec;
struct ophead_xstruct;

// True when the order names a payment method (category with the
// cash-management tables): the window is offered then.
bool order_has_pay_method(const ophead_rec& header, const ophead_xstruct& extension);

// Shows the order's payment details and instalments until F1; F3 goes back
// to the first page, F6 on while more follow.
void order_terms(const ophead_rec& header, const ophead_xstruct& extension);
