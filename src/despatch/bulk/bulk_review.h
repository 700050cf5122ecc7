// The review of a bulk list (F3 in the order field): pages of the list,
// entries removed, despatch dates changed. Local subroutines of the bulk
// run.
#pragma once

struct bulk_state;

// Until F9: F3 the first page, F6 the next one; the cursor on the page.
void review(bulk_state& bulk);
// The entries of the page shown, a blank row for an empty entry or one whose
// order cannot be read; then the page numbers.
void page_disp(bulk_state& bulk);
// "page_number" and "page_total" of the current form.
void page_nos(bulk_state& bulk);
// The cursor on the page: F7 down, F5 removes the entry, F8 changes its
// date; ends with F3, F6 (also past the page's last row) or F9.
void get_line(bulk_state& bulk);
