// Sections and their lines: the section status that follows the lines, the
// default section of back orders, a line's section on the cross-reference and
// the section column of the line array. Section keys are 20 characters: the
// original order number (10) and the section code (10).
#pragma once

// Recomputes the section's status from its lines in key order: "A", or the
// letter of the last line on back order ("B") or despatched ("D"). With
// release -1 a service line on back order is first allocated in full and
// rewritten. A line that has gone shows "oo_gone" and ends the scan. -1 when
// the section row was rewritten with the status.
int section_status_update(int oporigx, int opsect, const char* key, int release);

// -1 when the section's row says "A", or when every line of the section but
// comments is allocated in full (the row, when there is one, then gets "A").
// 0 when a line is not, when a line has gone ("oo_gone") and when no line
// names the section ("os_gone").
int section_fully_allocated(int oporigx, int opsect, const char* key);

// Writes the default section of back orders ("os_back_order_sect", promised
// and due today) when the key has no section row; -1 when the row is there.
int back_order_section_make(int opsect, const char* key);

// -1 when the line's cross-reference row names a section other than the code
// (11 bytes, in and out); with copy the code becomes the row's section. 0 when
// the line has no row or names the same section.
int line_section_changed(char* code, int oporigx, const char* line_key, int copy);

// The number of sections of the original order of the line's
// cross-reference row; 0 when the line has no row.
int orig_section_count(int oporigx, int opsect, const char* line_key);

// Puts the section of each line on the array's rows 1 to 8 (their saved line
// keys) into the "section" column of "line_details"; blank when it has none.
void show_line_sections(int oporigx);

// Deletes the section of the code in the original order of the line's
// cross-reference row and takes the section off every line linked to it. A
// line without a row shows "oo_gone" and ends the run. -1.
int section_remove(int opsect, int oporigx, const char* code, const char* order_no, const char* line_key);

// -1 with the line key (15 bytes) of the section's first linked line when
// that line lies in a part order of a split original order; 0 otherwise.
int section_split_line(int oporigx, const char* code, const char* order_no, char* line_key);

// What writing a line's cross-reference row does to the section its key 3
// (original order and section) names: the default back-order section is
// made when the section has no row, and with status_flag -1 the section's
// status is recomputed. Nothing when the key names no section or sections
// are not in use.
void section_follow_link(int oporigx, int opsect, const char* key, int status_flag);
