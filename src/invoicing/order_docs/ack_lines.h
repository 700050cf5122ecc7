// The lines of an acknowledgement: each line valued in the run's unit mode
// and printed with its texts, charges and technical texts; comment lines
// as comments.
#pragma once

#include <string>

struct ack_run;
struct opdet_rec;

// Reads and prints every line of the current order.
void ack_lines_print(ack_run& run);

// The discount text of a line from its stock-unit prices: a reduction
// (stored negative) as its magnitude, the free-of-charge text for a zero
// discount at a zero price, a special price's percentage for a zero
// discount at a price other than the list price (which also becomes the
// line's discount), else blank.
std::string ack_discount_text(opdet_rec& line);
