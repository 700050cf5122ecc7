// Counting a reference number held as text up by one under a mask that says
// which positions are letters and which are digits.
#pragma once

// Advances number in place: positions are paired from the right end of the
// mask and of the number; under the first marker a position counts A-Z, or
// by character code up to "z" (a blank starts at "A"), under the second 0-9
// (a blank starts at "0", or at "1" when a carry reaches it; a letter turns
// into "0" with a carry); other mask positions are passed over. A position
// that passes its last value restarts at its first and carries to the left;
// the first position without a carry ends the step, and a carry left over
// when the positions run out is dropped. Returns -1.
int increment_masked_number(const char* mask, const char* markers, char* number);
