// A column of a row as text: read into a text by the column's type, and
// written from a text converted for the column's type.
#pragma once

struct DbColumn;

// The column's value as text (size bytes with the end zero): texts as they
// stand, numbers and amounts with "%g", integers, day numbers and times as
// integers.
void column_text_get(const DbColumn* column, const void* row, char* value, int size);
// Converts the text for the column's type and writes it; 1 when written.
int column_text_put(const DbColumn* column, void* row, const char* value);
