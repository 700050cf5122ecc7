// Whether the user may post to every code of a posting-code group.
#pragma once

struct nl_coding;

// Only when system key "SECURITY" is "YES" (else 0): the group's rows (the
// short code in the first 10 characters of group_row; with one_row set just
// the row given, else every row of the group from its first) are walked
// slot by slot, and the first code whose master grants the user no posting
// (grade 0 or 2) gives its slot number (1-10), after "access_denied" when
// show_message is set. 1 after "short_code_gone" when the group has no first
// row; a master that cannot be read refuses its slot. 0 otherwise.
int nl_short_code_access(nl_coding* context, const void* group_row, int one_row, int show_message);
