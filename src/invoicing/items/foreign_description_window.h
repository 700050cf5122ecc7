// The maintenance and view window of an item's foreign descriptions, behind
// foreign_description in modes 1 and 2.
#pragma once

#include "src/invoicing/items/foreign_descriptions.h"

// Runs the window "language_maint" over the item's rows of stfdesc.m (or
// afdesc.m with alt_table non-zero), starting at language_in; the language
// last entered goes to language_out (11 bytes) when it is given. -1, or 0
// when the form could not be opened.
int foreign_description_window(const char* warehouse, const char* product, const char* language_in,
                               char* language_out, int mode, int alt_table);
