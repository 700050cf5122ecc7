// The status range of the release's selection: one stopped status "1" to
// "4", or "a-b" with a not after b.
#pragma once

#include <string>

// What the check found: the range, or the message to show.
struct release_status_range {
  const char* message = nullptr;  // null: valid
  char from = '1';
  char to = '4';
};

// Checks the entry (trailing blanks ignored; a blank entry is the caller's
// to settle): "invalid_char" for three characters without "-" in the
// middle, "invalid_range" for bounds outside "1"-"4", a range going down or
// any other length.
release_status_range check_status_range(const std::string& entry);
