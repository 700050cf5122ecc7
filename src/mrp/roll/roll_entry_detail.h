// The detail of one stock-roll entry (F9 on its line): a pop-up of the
// sales order, works order, purchase order, requisition or forecast group
// behind it. Each pop-up waits for F9 or confirm and closes again.
#pragma once

#include "src/mrp/roll/stock_roll_online.h"

// By the entry's source letter; any other letter rings. The reference is
// the order's number, the line number that of its line (blank for none);
// the view (or none) gives the page line's ship-date text. 1, or the result
// of the detail it opened.
int mr_roll_entry_detail(char letter, const char* reference, const char* text, int caller_line, mr_roll_view* view,
                         const char* line_number);

int mr_roll_so_header(const char* number, const char* line_number, const mr_roll_view* view);
int mr_roll_wo_header(const char* number);
int mr_roll_po_header(const char* number, const char* line_number, const mr_roll_view* view);
int mr_roll_pq_header(const char* number);
int mr_roll_mps_header(const char* number);
int mr_roll_grp_header(const char* number);
// The text of "status_" followed by the requisition's status letter.
const char* mr_roll_req_status_text(char letter);
