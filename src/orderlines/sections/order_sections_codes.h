// Section codes of an order: the check of a code against the order's section
// mask and the next code in the mask's sense.
#pragma once

// The mask holds, beside literal characters, the two markers of the marker
// pair: its first character marks a position that takes a letter, its second
// a position that takes a digit. A blank passes either marker.
// -1 when the code fits the mask as far as both go; 0 at the first mismatch,
// and when code and mask are both empty.
int section_code_matches(const char* mask, const char* markers, const char* code);

// Advances the code (10 characters and a zero) by one from the mask's last
// position towards the first: letters run A-Z (or a-z), digits 0-9, a blank
// starts at "A" or "0", literals are passed over; a position that runs over
// carries to the one before. A code whose every position runs over has
// wrapped round (ZZ99 becomes AA00).
void next_section_code(const char* mask, const char* markers, char* code);
