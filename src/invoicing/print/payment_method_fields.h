// The payment method of a document header and its terms as print fields
// (the cash-management form of the letters library, DA0417).
#pragma once

struct ophead_rec;
struct ophead_xstruct;
class print_fields;

// "pay_meth" and "pay_meth_desc" of the header's payment method and, with
// terms, "pay_term_key" and "pay_term_desc" of the set "%-4.4s%-8.8s%-2.2s"
// (method, the header's terms and their sequence) when the set has a row.
void payment_method_fields(const ophead_rec& header, const ophead_xstruct& extension, print_fields& fields,
                           bool with_terms);
