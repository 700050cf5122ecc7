// Postings of the charge engine's discount ("DISC") and surcharge ("SAUT")
// charges of an order or an order line.
#pragma once

struct invoice_run;
struct opdet_rec;

// Posts the discount charges of the entity (order number, or line key
// "%-10.10s%4d"); the caller sets post_type. Non-free-of-charge amounts are
// added to *non_foc_sum. A free-of-charge line that is missing is logged
// and passed over; one that cannot be read fails the document, and nothing
// further is posted. A repository that cannot be read fails it too.
void foc_discounts_post(invoice_run& run, const char* entity_key, double goods_total, double* non_foc_sum,
                        const opdet_rec& line);

// Posts the surcharge charges of the line as "V" postings (a repository that
// cannot be read fails the document). Returns 0.
int surcharge_post(invoice_run& run, const opdet_rec& line);
