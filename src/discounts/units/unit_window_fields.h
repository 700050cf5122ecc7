// The quantity fields the unit windows share: their text, their entry
// format and the check of a typed quantity.
#pragma once

#include <string>

// "%-20.*f" of the quantity with the decimals.
std::string unit_quantity_text(double value, int decimals);
// "N20.<decimals>".
std::string unit_entry_format(int decimals);
// True with the value when the text is a number, not negative, of at most
// those decimals; else "bad_quantity" is shown.
bool unit_typed_quantity(const char* text, int decimals, double* value);
