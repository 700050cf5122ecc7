// Order, quotation and standard-order numbers of order entry's own series,
// without prefixes.
#pragma once

// The next number of the series the first letter names ("Q" "OPLASTQUOT",
// "S" "OPLASTSORD", anything else "OPLASTORD") that no order header holds,
// as six digits and four blanks into the buffer (11 bytes at least), the
// whole number written back as the series value. 0 when taken; -1 when the
// series record is missing or every number is in use.
int next_plain_order_number(int ophead, const char* series, char* buffer);
