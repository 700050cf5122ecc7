// The surcharge of an order line (DA0690): a percentage typed on the value
// step, taken through the surcharge row of the line's excise code, and the
// assessable value it gives.
#pragma once

#include <cstddef>

struct line_ctx;
struct order_ctx;

// The line's surcharge percentage shown in "surcharge_perc" of the form; a
// line without one takes the surcharge of its excise code's surcharge row.
void line_surcharge_show(line_ctx* line, const char* form);

// The details form's surcharge prompts with the line's surcharge values:
// its percentage (or its excise code's), surcharge and assessable value in
// the order's price decimals.
void line_surcharge_prompts(const order_ctx* order, line_ctx* line, const char* form);

// The percentage text of the "surcharge_perc" field (10 characters).
void line_surcharge_text(const line_ctx* line, char* text, std::size_t size);

// The typed percentage applied to the line at the price: without an excise
// code a percentage above 0 is refused ("no_excise_code"), a text that is
// no number too ("surcharge_perc_bad"); false then, the line unchanged.
// With an excise code the surcharge is the typed amount when the code's
// surcharge row is of kind "y", else that percentage of the price, and the
// assessable value is price plus surcharge; without one it is 0. Both are
// shown on the form and kept per unit on the line.
bool line_surcharge_apply(line_ctx* line, const char* text, double price, int decimals, const char* form);
