// The section keys of a line's forms: the look-up of the order's sections,
// the order's next section code and the section screen of the line.
#pragma once

struct order_ctx;
struct line_ctx;

// The section chosen in the order's section window into the line context;
// when none is chosen and the line's section does not exist, the order's
// last section.
void line_section_lookup(order_ctx* order, line_ctx* line);

// The order's last section code advanced by one, or "OPSECFIRST" for an
// order without sections, into the line context.
void line_next_section(order_ctx* order, line_ctx* line);

// The section screen of the line's section, with sections on and a code.
void line_section_screen(order_ctx* order, line_ctx* line);
