// The totals of the order shown in the order enquiry, worked out once from
// all its lines when the order is opened, and their fields on the form.
#pragma once

#include "src/orderentry/enquiry/enquiry_run.h"

// Works out run->totals from every line of the order (the first line
// handle), the order-discount figure included, and sets page 1.
void enquiry_count_totals(enquiry_run* run);

// Writes the totals fields of the detail form.
void enquiry_show_totals(const enquiry_run& run);

// The margin percentage of the totals: 0 when the base is not above zero.
double enquiry_margin(const enquiry_run& run);

// The line's share of the order's flagged charges under the charge engine
// (its value over the value of the order's lines), 0 otherwise.
double enquiry_line_charge_share(const enquiry_run& run, const opdet_rec& line);

// "page_count" with the page and the page count (the page twice when the
// count is 0).
const char* enquiry_page_text(int page, int pages);
