// Day numbers edited as "dd/mm/yy" texts on the installed-base forms.
#pragma once

#include <cstddef>

// The text of a day number, empty for 0 (9 bytes).
void DayToText(int day, char* text);
// The day number of a text, 0 for an empty or invalid one.
int TextToDay(const char* text);
