// The part suffix of an order number: a "/" followed by one or two
// characters at its end.
#pragma once

// 1 or 2: the characters after the last "/" of the number (trailing blanks
// ignored); 0 when there is no "/", nothing after it, or more than two.
int order_suffix_length(const char* number);
