// One order on its detail form in the order enquiry: the form chosen by the
// status, the header fields, the hold, status and picking texts, then the
// totals, the first page of lines and the key loop.
#pragma once

#include "src/orderentry/enquiry/enquiry_run.h"

// Shows run->header; afterwards run->next_order tells whether the operator
// asked for the next order (F9).
void enquiry_show_order(enquiry_run* run);

// The detail form of a status: "detail_enquiry_reqd", "_alloc" or "_desp"
// (their "_pr" variants with the product-code feature).
const char* enquiry_detail_form(char status);

// The message key of the status text of the enquiry.
const char* enquiry_status_message(const ophead_rec& header);

// The picking state of a picking-list date: "not_picked_flag" or
// "not_picked" for a blank date, else "picked_flag" or "picked" with the
// date; cut to 79 characters in a buffer the next call overwrites.
const char* picked_flag_text(const char* picking_date, bool flag);

// The headings of the line page that follow the order: the quantity's
// ("Allocated", "Alloc/Desp" or "Despatched" by the order's status) and the
// margin's ("%" when margins are shown), on the detail form.
void enquiry_line_headings(const enquiry_run& run);

// 1 for an order number that begins "CN" (a credit note).
bool credit_note_number(const char* order_no);
