// The display sequence of an order's lines kept in opdeth.m: a line put in
// before another, or taken out, and the rows after it renumbered.
#pragma once

// Inserting (delete_flag 0): new_key's line goes into the sequence right
// after the line shown before line_key (or, with no_step_back, after
// line_key itself), taking the next sequence number of that line's anchor;
// the anchor's following rows move one up. Deleting (delete_flag -1): the
// order line of line_key is deleted with its extension rows and its place
// in the sequence is closed up ("error_ins_line" when no row follows it).
// 0 when line_key has no sequence row (or a delete fails), -1 otherwise.
int attached_lines_renumber(const char* line_key, const char* new_key, int delete_flag, int no_step_back);
