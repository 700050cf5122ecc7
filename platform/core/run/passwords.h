// Password scrambling: a salted one-way hash that fits the short password
// fields of the system's tables, the installation's scrambling value, and a
// comparison that takes the same time wherever the texts differ.
#pragma once

#include <cstddef>

// The installation's scrambling value: the setting CYCLOR_KRYPTON, empty
// when it is not set. It is mixed into every scrambled password, so a table
// copied to another installation does not give its passwords away.
const char* Get_krypton();

// Scrambles the typed text with the salt (the scrambling value and whatever
// the caller adds, such as the user's code): SHA-512 crypt of many rounds,
// of which the first width characters go to out (width + 1 bytes, NUL-ended).
// 0 on success; -1 when the hash could not be made (out is then emptied).
int pwcryp(const char* plain, const char* salt, char* out, std::size_t width);

// Whether two texts are equal, in a time that does not depend on where
// they first differ.
bool texts_equal_constant_time(const char* a, const char* b);
