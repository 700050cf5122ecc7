// Reading and writing the fields of a fixed-column line in turn.
#pragma once

// Copies n characters of the source from position + 1 (positions count from
// 1; fewer when the source ends first) into the destination, terminated, and
// adds n to the position.
void next_substr(char* destination, const char* source, int* position, int n);

// Writes the text, padded with blanks or cut to width, at the position
// (followed by a terminator) and adds width to the position.
void next_put_substr(char* buffer, const char* text, int* position, int width);
