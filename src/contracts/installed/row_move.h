// Moving a row of a table to a new key: the row under its new key is
// written first, and the row under the old key is deleted only after that
// succeeded.
#pragma once

#include <string>

// The row (with its new key in place) written on instance 2, then the row of
// the old key 1 read with lock and deleted; 0 when either step failed (the
// caller's transaction undoes the other).
int MoveRow(int file, const std::string& old_key, const void* moved_row, int length);
// Replaces the text at the offset of a key or row (width characters,
// blank-padded) when it equals the old text; true when it did.
bool ReplaceKeyPart(char* text, int offset, int width, const char* old_part, const char* new_part);
