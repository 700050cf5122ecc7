// The alternative currency of a document: the print texts of its codes and
// converted amounts, and the rate fixed on the order header before an
// invoice prints.
#pragma once

struct ophead_rec;

// Actions: "P" keeps the header's extension record given as text; "I"
// starts a document for the header row given as text; "N" turns
// conversion off; "C" the document's currency code when it is printed; "A"
// the alternative currency code; "D" a converted line amount and "T" a
// converted total, from the amount given as text. The rounding argument
// goes to the conversion and its format (-3 lines, -1 totals, else 0).
// Returns the 30-character item added, an empty text when nothing was
// added, and a blank text before the first "I". Items stay where they are
// until the next "I".
const char* alt_curr_print_list(const void* text, char action, int rounding);

// Fixes the rate between the customer's alternative currency and its own
// currency for the document date on the header (read again with lock and
// rewritten with its extension). 1 when done or nothing to do; 0 on
// failure, counted in errors when given.
int order_set_print_rate(const ophead_rec* header, int* errors, const char* currency, const char* ledger,
                         const char* date);
