// The section pop-up of a comment line: the operator names the line's
// section, proposes the next one with F6 and records it with F9.
#pragma once

#include "src/cyclor/oi/order_context.h"

// Asks for the section of the line (form "section", program
// "comment_section"), starting from the line's section. F6 proposes the code
// after the order's last section, or "OPSECFIRST" when it has none; F9 takes
// the code as the line's section, and a non-blank code goes through the
// section screen first; F1 leaves the line's section as it was.
void oi_section_entry(order_ctx* order, line_ctx* line_ctx);
