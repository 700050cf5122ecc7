// The section and original-order rows of a converted order's lines, and the
// rows that go with a converted quotation's lines.
#pragma once

#include <string>

#include "src/cyclor/rows/order_line.h"

// The section code of the source line (ten characters), blank when it has
// no cross-reference row or no section.
std::string source_line_section(const char* source_line_key);

// With sections, the new order's row of the line's section written when
// missing (a copy of the source's section); for an original order the new
// line's cross-reference row, naming the new order and the section.
void converted_line_links(const opdet_rec& line, const char* source_no, const std::string& section,
                          bool original_order);

// A converted quotation's line loses its cross-reference row and its
// Australian taxable value; the quotation's section row goes with the first
// line of each section (previous_section keeps the last one seen). False
// (the status in the status code) when the section or cross-reference row
// could not be erased: another user holds it, or its table failed.
bool quotation_line_links_delete(const opdet_rec& line, std::string* previous_section);
