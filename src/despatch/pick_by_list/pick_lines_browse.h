// The browse over a partially picked order's lines, where the operator
// marks the lines that were picked.
#pragma once

struct pick_by_list_run;

// Shows the order's product and bundle lines with their picked quantities;
// F8 marks a line picked or not picked again (a bundle component refuses
// with "bundle_header_only"), F9 accepts. 1 when every line shown (but the
// components) is marked, -1 some, 0 none (also when the operator leaves).
int pick_lines_browse(pick_by_list_run& run, const char* order_no);

// Turns the mark of the line (its 14-character key) over; a line counts as
// not picked until marked.
void pick_toggle_state(pick_by_list_run& run, const char* line_key);

// Whether the line is marked picked.
bool pick_line_marked(pick_by_list_run& run, const char* line_key);
