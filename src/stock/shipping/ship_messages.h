// A question of the shipping routines answered with F1 or F9.
#pragma once

// The question in a pop-up with the legend under it (none when null); true
// for F9. The got-key value is left as it was.
bool ship_question_f9(const char* question, const char* legend);
