// A text file shown a page at a time.
#include "platform/screen/text_view.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "platform/screen/browse_rows.h"
#include "platform/screen/popups.h"

namespace {

// Loads a whole file into memory rows keyed by line number, lets the browse window page through
// them, and returns the function key left when it ends.
constexpr int line_width = 78;
constexpr int key_length = 8;

}  // namespace

int lview(const char* path) {
  std::ifstream file(path ? path : "");
  if (!file) return fpopmsg("scr_file_unreadable", path ? path : "", 0);
  MemoryRows rows(key_length, line_width + 1);
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    // getline drops only the newline, so a line ending in CR LF still carries its CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    char key[key_length + 1];
    // Zero padding keeps text order equal to line order: 00000002 sorts before 00000012, while a
    // bare 12 would sort before 2.
    fill_fixed_field(key, sizeof key, "%0*d", key_length, ++number);
    rows.add(key, line.substr(0, line_width));
  }
  static char row[line_width + 1];
  BrTitle(path);
  BrFormat(1, "", 'S', line_width, 0, row, 0);
  char start[BROWSE_KEY_SIZE] = "";
  browse_rows(1, rows, start, key_length, row, sizeof row);
  return *Getfnkey();
}
