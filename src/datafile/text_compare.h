// The order of key texts: unsigned bytes, the shorter text read as padded
// with blanks, so trailing blanks never count and a blank text equals "".
#pragma once

// Negative, zero or positive as a sorts before, with or after b.
int text_compare(const char* a, const char* b);
