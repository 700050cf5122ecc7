// The nominal coding screen of a purchase line: the line split over several
// nominal codes, page by page, checked and written back.
#pragma once

// Edits the codings of the line (type letter, 22-character reference) of
// line_value at decimals; an enquiry when analysis and segment_text are both
// null (nothing is changed or stored). product and category (3 characters,
// also the default code's) are shown; icms_amount with the legal-paper mode.
// posting_date goes to the project posting check. vat_code (4 bytes): the
// line's VAT code, defaulted for the screen's life when blank with DA0370
// and DA0361. nonrec_change_out receives, after F9 or F12 with those
// switches, the change in the rows' non-recoverable VAT. default_exprev:
// with DA0588 the expense/revenue code of a project row left without one.
// line_kind "P": a project line takes one account. The coding context must
// be open. -1 when F9 accepted the rows (stored unless an enquiry), else 0.
int po_line_nl_coding(const char* product, const char* reference, const char* analysis, const char* segment_text,
                      double line_value, int decimals, char type, const char* category, double icms_amount,
                      const char* posting_date, char* vat_code, double* nonrec_change_out, const char* default_exprev,
                      char line_kind);
