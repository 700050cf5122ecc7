// Entering the fixed-asset templates of an order line on the template
// screens, and the template step of the line details.
#pragma once

struct order_ctx;
struct line_ctx;

// The value of one unit of the line for its templates: the net price for
// disposals, else the cost, turned into the base currency when the
// customer trades in another (divided by the order's rate when its
// operator is "/", else multiplied), rounded to "FAVALDEC" decimals.
double fa_line_unit_value(const order_ctx& order, const line_ctx& line, char type);

// Menu "template_type_menu" (additions, adjustments, disposals) with F1 and
// F9: 1 and 'N', 'A' or 'D' in type on F9, else 0.
int fa_template_type_menu(char* type);

// Runs the template entry for each unit of the quantity: first the line's
// templates, then new ones, until the operator abandons one or the quantity
// is covered. A new template gets a link row of the line. The line keeps the
// count and, above 0, the template flag "Y" and the type. 1 when the last
// entry was stored.
int line_fa_templates_enter(order_ctx* order, line_ctx* line, char type, double quantity);

// The template step of a line accepted on the details form: a product
// integrated with fixed assets ("Y", or "V" when the operator goes on) gets
// its templates. 1 when the line may be accepted, 0 when the templates were
// refused (the operator stays on the form).
int line_fa_templates_step(order_ctx* order, line_ctx* line);

struct opdet_rec;
struct opdet_xstruct;

// The templates of a bundle component line about to be written (its key
// given): a product integrated with fixed assets ("Y", or "V" when the
// operator goes on) gets its templates for the quantity. False when the
// product needs templates and the operator gave none.
bool component_fa_templates(order_ctx* order, opdet_rec* component, opdet_xstruct* extension);
