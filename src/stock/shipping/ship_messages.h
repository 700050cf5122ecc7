// The shipping routines' own messages, shown whichever program calls them.
#pragma once

// The message (with an optional text) in a pop-up; the key pressed.
int ship_popmsg(const char* key, const char* text = nullptr);
// The question in a pop-up with the legend under it, answered with F1 or
// F9; true for F9. The got-key value is left as it was.
bool ship_question_f9(const char* question, const char* legend);
