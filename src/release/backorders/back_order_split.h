// The split mode of back-order creation: an order that goes out in parts
// (original-order cross references) gives its allocated lines to a new part
// order; the despatch-group run names the lines in a work file.
#pragma once

#include <string>

#include "src/orderlines/original_orders/original_order_links.h"

struct opdet_rec;
struct back_order_pass;
struct line_row;

// -1 when the line has an allocated quantity and its section, when its
// cross reference names one, is fully allocated; link_text (21 bytes, may be
// null) receives the cross reference's original order and section, blank
// without one.
int line_section_releasable(int oporigx, const opdet_rec& line, char* link_text);

// The despatch group's work file of covered lines, a plain name in the work
// directory, opened for reading: the handle, or -1 (a name with a directory
// in it is refused).
int open_split_work_file(const char* name);
// -1 when the line's key is in the work file.
int line_in_work_file(int work_handle, const opdet_rec& line);
// Split mode without work file: a non-comment line takes part when it is
// allocated and passes line_section_releasable; a comment unless it is one
// the back-order pass wrote itself. link receives the line's cross
// reference (cleared without one). -1 takes part.
int line_in_split(int oporigx, const opdet_rec& line, oporigx_rec* link);

// Whether the line takes part in a split: the work file's lines (a product
// or service line only while it is allocated), else line_in_split.
bool split_line_selected(const back_order_pass& pass, const opdet_rec& line);
// Whether a line of the source order other than a comment takes part (read
// on the look-up instance).
bool split_has_covered_line(const back_order_pass& pass);
// The split rule for the source: the line stays (on back order, with what
// was not allocated) when it is allocated in part.
bool split_line_stays(const back_order_pass& pass, const opdet_rec& line);
// The source line that stays: ordered what was not allocated, nothing
// allocated, status "B".
void split_keep_back_ordered(opdet_rec* line);
// The part order's line: ordered what was allocated, status blank.
void split_back_line_quantities(opdet_rec* line);
// After the source line that stays is rewritten: its section's status
// follows its lines.
void split_section_follow(const back_order_pass& pass, const std::string& source_key);
// The part order's line written with its cross reference: a new one when the
// source keeps its line, else the source's re-keyed; the section's status
// follows. False when the line cannot be written; a cross reference that
// cannot be written marks the open transaction failed.
bool split_write_line(const back_order_pass& pass, line_row& back, const std::string& source_key,
                      bool source_stays);
