// The element texts of a nominal code.
#include "src/nominal/code_suffixes.h"

#include <cstdio>
#include <cstring>

// Builds each text from the already cut one before it, so the order matters: "A-B-C" gives
// "A-B-C", "B-C", "C" and two single blanks, with the first text's padding carried along.
void nl_code_suffixes(const char* code, char* text1, char* text2, char* text3, char* text4, char* text5) {
  std::snprintf(text1, 17, "%-16.16s", code ? code : "");
  char* texts[] = {text1, text2, text3, text4, text5};
  constexpr int widths[] = {16, 15, 13, 11, 9};
  for (int i = 1; i < 5; ++i) {
    const char* hyphen = std::strchr(texts[i - 1], '-');
    const char* rest = hyphen ? hyphen + 1 : "";
    if (*rest == '\0') rest = " ";
    std::snprintf(texts[i], static_cast<std::size_t>(widths[i]) + 1, "%s", rest);
  }
}
