// Fitting short texts into lines of a fixed width, broken at blanks or
// hyphens, and filling lines from the texts of an in-memory list.
#pragma once

#include <cstdint>

struct LinkedList;

// Adds the text to the line (after one blank when the line is not empty),
// or as much of it as fits within the width when it is cut back at a break
// character. The remainder gets the rest of the text from the cut on (it
// begins with the break character); nothing fitting into a non-empty line
// leaves the whole text as remainder (0). A text that fits nowhere into an
// empty line makes the line the width in "*" (remainder empty). The line is
// trimmed of blanks at both ends; the text is left as it was. -1 when
// something was added. The line holds width + 1 bytes, the remainder as
// many as the text.
int fit_text(char* line, const char* text, char* remainder, const char* breaks, int width);

inline constexpr int list_line_width = 241;

// An element of the lists these routines read: a text and its number.
#pragma pack(push, 1)
struct list_text_element {
  char text[41];
  std::int32_t number;
};
#pragma pack(pop)
static_assert(sizeof(list_text_element) == 45);

// Line 1 gets each element's text and number ("%d"), line 2 the texts
// alone, each 241 characters wide (242 bytes) and closed at its first
// remainder; a text that does not fit whole is not carried on. -1 when the
// list had an element, else 0 with two empty lines.
int list_texts_to_lines(char* line1, char* line2, LinkedList* list);
// One line of 241 characters with the text of each element.
int list_texts_to_line(char* line, LinkedList* list);
