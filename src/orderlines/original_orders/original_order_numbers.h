// Original and part order numbers: the base of a part order number, the
// numbers that may name a new original order, and resolving a number typed
// as an original order to the original order it belongs to.
#pragma once

// The number (or a line key: its first ten characters count), in place: cut
// or padded to 10 characters, or, when it ends in a part suffix ("/" and one
// or two characters), the characters before the last "/" (unpadded). The
// buffer holds at least 11 bytes.
void order_base_number(char* number);

// -1 when the number (trailing blanks ignored) has at most 6 characters and
// no part suffix; otherwise shows "invalid_oonum" with it and gives 0.
int orig_number_valid(const char* number);

// The value of the number's part suffix, 0 without one.
int order_part_number(const char* number);

// Checks a number (in/out, at least 11 bytes) typed as an original order.
// An unknown order must be a valid new original number; a part order
// number becomes its base (shown with "oo_changed_to" unless quiet); an
// existing order that has no cross-reference rows but lines cannot be an
// original order (0). -1 when the number is usable.
int orig_order_resolve(int oporigx_handle, char* number, int quiet);

// -1 when rows name the number's base as original order and the number is
// not the base itself (it is a part order); 0 otherwise.
int is_split_order_part(int oporigx_handle, const char* number);
// -1 when a row names the number as its original order.
int is_orig_order(int oporigx_handle, const char* number);
