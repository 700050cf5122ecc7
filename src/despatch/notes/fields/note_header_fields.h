// The header fields that every block of a despatch or ship note carries.
#pragma once

struct note_run;
class note_fields;

// Appends the order's header fields to the list, in their fixed order: the
// reprint mark, coded fields with their narrative descriptions, the page
// numbers, the order's numbers, accounts and dates, the company lines, the
// spool date and time, the delivery, invoice and statement addresses, the
// header's remaining fields, its settlement figures and its ship-note
// number, then the document fields shared with invoices (on a detail line
// only the shipper, group and site fields its form has). The system date
// and time are fetched first.
void set_header_fields(note_run& run, note_fields& fields, bool on_detail = false);
