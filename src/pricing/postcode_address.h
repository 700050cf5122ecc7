// Postcode placement: where system key "POSTCODE" puts a row's postcode in
// its last address line before the address is printed or sent.
#pragma once

#include <string>

// The line without trailing blanks, a space and the postcode without
// trailing blanks, cut to 32 characters and left-justified in 32.
std::string address_line_join(const char* line, const char* postcode);

// Rewrites the last address line of the row for the kind ("O.." an order's
// customer row, "P.." a purchase-order header) by the mode that "POSTCODE"
// begins with: "C" the postcode right-aligned after the text, "O" the
// postcode alone, "L" appended after one space. Blank or missing: unchanged.
void postcode_address(void* row, const char* kind);
