// Texts fitted into lines of a fixed width.
#include "src/pricing/text_fitting.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Fits texts into fixed-width lines by cutting them back at break characters, and fills one or two
// lines from a list. The list routines read elements in order and hand each text to fit_text
// through fit_while_open, which closes a line at its first remainder. With two lines, reading goes
// on until both are closed.
constexpr const char* word_breaks = " -";

// Fits the text into the line while it is open; a remainder closes it.
void fit_while_open(char* line, bool& open, const char* text) {
  if (!open) return;
  char remainder[sizeof(list_text_element::text) + 12];
  fit_text(line, text, remainder, word_breaks, list_line_width);
  if (remainder[0] != '\0') open = false;
}

}  // namespace

int fit_text(char* line, const char* text, char* remainder, const char* breaks, int width) {
  const std::string before(line);
  const std::string whole(text ? text : "");
  const std::size_t joined = before.empty() ? 0 : before.size() + 1;
  const std::size_t room = static_cast<std::size_t>(width);
  std::size_t cut = whole.size();
  bool fits = joined + cut <= room;
  while (!fits) {
    // Steps back one break at a time. With line "AB", text "red-blue" and width 7, the whole needs
    // 3 + 8; cutting at the hyphen needs 3 + 3, giving "AB red" and remainder "-blue". A break at
    // position 0 would leave nothing to add, so the search ends there.
    const std::size_t at = cut == 0 ? std::string::npos : whole.find_last_of(breaks, cut - 1);
    if (at == std::string::npos || at == 0) break;
    cut = at;
    fits = joined + cut <= room;
  }
  std::string result = before;
  int added = -1;
  if (fits) {
    result += (before.empty() ? "" : " ") + whole.substr(0, cut);
    std::strcpy(remainder, whole.substr(cut).c_str());
  } else if (before.empty()) {
    result.assign(room, '*');
    remainder[0] = '\0';
  } else {
    std::strcpy(remainder, whole.c_str());
    added = 0;
  }
  std::snprintf(line, room + 1, "%s", trimmed_left(trimmed_right(result)).c_str());
  return added;
}

int list_texts_to_lines(char* line1, char* line2, LinkedList* list) {
  line1[0] = line2[0] = '\0';
  bool open1 = true, open2 = true;
  list_text_element element{};
  bool any = false;
  for (const char* mode = "F"; (open1 || open2) && list_read_seq(list, mode, &element); mode = "N") {
    any = true;
    fit_while_open(line1, open1, element.text);
    char number[12];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(element.number));
    fit_while_open(line1, open1, number);
    fit_while_open(line2, open2, element.text);
  }
  return any ? -1 : 0;
}

int list_texts_to_line(char* line, LinkedList* list) {
  line[0] = '\0';
  bool open = true;
  list_text_element element{};
  bool any = false;
  for (const char* mode = "F"; open && list_read_seq(list, mode, &element); mode = "N") {
    any = true;
    fit_while_open(line, open, element.text);
  }
  return any ? -1 : 0;
}
