// Moving a row of a table to a new key.
#include "src/contracts/installed/row_move.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"

// Moves a row by writing it under its new key and deleting the old one, and patches fixed-width
// key text; the delete names no key and relies on the locked read just before it.
int MoveRow(int file, const std::string& old_key, const void* moved_row, int length) {
  if (!FileWrite(file, 2, moved_row, 0)) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", old_key.c_str());
  std::vector<char> old_row(static_cast<std::size_t>(length));
  return FileRead(file, 2, "D", 1, key, 1, old_row.data(), 0) && FileDelete(file, 2);
}

bool ReplaceKeyPart(char* text, int offset, int width, const char* old_part, const char* new_part) {
  // Compares the whole padded width: with width 3, "AB" does not match "ABC".
  if (std::string(text + offset, static_cast<std::size_t>(width)) != fit_text(old_part, width)) return false;
  std::memcpy(text + offset, fit_text(new_part, width).c_str(), static_cast<std::size_t>(width));
  return true;
}
