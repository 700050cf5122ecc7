// The status of a despatch group's entries and of the group, and where an
// order, section or line stands among the groups.
#pragma once

struct opdespd_rec;

// The entry's status (one character into status): "P" the group dealt with
// its order or the order's despatch note was sent; "X" the order is gone
// ("dg_order_gone" shown); "A" the order awaits despatch, or a whole order
// without back-ordered lines, or a line that is not back-ordered; "B" a
// back-ordered line or an order with one, or a line or section that cannot be
// read; a section's own status for a section.
void despatch_line_status(const opdespd_rec& entry, char* status);

// Recomputes the group status (in and out, one character) from its entries,
// unless it is "P", "D" or "R": "B" when an entry is "B", else "A" when one
// is "A", else "P" when one is "P", else blank.
void despatch_group_status(char* status, const char* despatch_no);

// -1 when the group dealt with the order (opdespo.m has its row), 0 when
// not, 1 when that cannot be read (the status in the status code).
int despatch_order_done(const char* despatch_no, const char* order_no);

// The group that dealt with the order (opdespo.m by order), into
// despatch_no (11 bytes), with the pick list (8 bytes) and status (2 bytes)
// of the order it produced. -1 when found; 0 with the outputs blank; 1 when
// the group's row or the order it names cannot be read (the status in the
// status code).
int despatch_group_of_order(const char* order_no, char* despatch_no, char* pick_list, char* order_status);
// The same three values for the group's row of the order (by key 1).
int despatch_order_info(const char* despatch_no, const char* order_no, char* group_order, char* pick_list,
                        char* order_status);

// The despatch group of a line: for a line of a part order (part text not
// "0") from its order's group row; then, with a despatch number known, its
// group's status; else the first group that holds the line's order as a
// whole, its section or the line itself. despatch_no (11 bytes) is in and
// out; group_status 2 bytes, pick_list 8 bytes. False when a row it needs
// cannot be read: the failure is told (the open transaction marked failed,
// or the run's log) and nothing unread is taken for no group.
bool despatch_group_of_line(const char* line_key, const char* part_text, const char* section, char* despatch_no,
                            char* group_status, char* pick_list);

// The despatch-group check of a pick: there is none, always -1.
int despatch_pick_check();
