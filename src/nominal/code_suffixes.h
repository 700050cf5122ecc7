// The element texts of a nominal code that a master row carries: the code
// and what follows each of its hyphens.
#pragma once

#include <cstddef>

// text1 (17 bytes) gets the code "%-16.16s"; texts 2 to 5 (15, 13, 11 and 9
// characters) each the text of the one before after its first hyphen, cut to
// its width; a text that would be empty holds one blank.
void nl_code_suffixes(const char* code, char* text1, char* text2, char* text3, char* text4, char* text5);
