// Columns of the look-up windows: a heading from a message key, added at
// the next column number.
#pragma once

#include "platform/screen/browse.h"

// A text column at the value; the next column number.
int browse_column(int at, const char* caption, int width, void* value);
// A text column that the routine fills; the next column number.
int browse_column_fmt(int at, const char* caption, int width, BrowseFormat routine);
