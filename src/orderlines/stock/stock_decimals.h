// Small stock helpers of the order lines: a rounded product and the quantity
// decimals of "STQTYDEC", read once and kept.
#pragma once

// vemoround(value x factor, decimals); the third argument is not used.
double round_product(double value, double factor, int unused, int decimals);

// The integer value of the first character of "STQTYDEC", read on the first
// call that finds the key and kept; 0 (and read again next time) while the
// key is missing.
int qty_decimals_cached();
// The first character of "STQTYDEC", kept the same way; '\0' while missing.
char qty_decimals_char_cached();

// The first character of the system key's value after its leading spaces,
// into *first: -1 when the key was found, else 0. Opens and closes sysdir.m
// itself; the status code is left as the close's result.
int read_sys_key_first_char(const char* key_name, char* first);
