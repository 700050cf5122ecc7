// The key under which the store puts a line, for the rows a new line has
// made before its store (stock work, templates, notes, transport plan).
#pragma once

#include <string>

struct order_ctx;
struct line_ctx;

// A stored line's own key. A bundle component, which the bundle routines
// number themselves after the bundle line: its own key once they have
// numbered it, before that the line counter's next (the counter stands
// before it). Any other new line: the key its store will give it
// (ledger_codes_step_line_key_of; into an insert, the inserted line's),
// whatever key the price check gave it meanwhile.
std::string line_store_key_of(const order_ctx& order, const line_ctx& line);
