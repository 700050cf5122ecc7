// The local copy of a caller's key buffer that row operations hand to the
// platform: at most 120 characters, so a longer key is cut first.
#pragma once

#include <cstring>

constexpr int ROW_KEY_CHARS = 120;

struct KeyBuffer {
  char text[ROW_KEY_CHARS + 1] = {};

  explicit KeyBuffer(const char* key) {
    if (key) std::memcpy(text, key, strnlen(key, ROW_KEY_CHARS));
  }
  // The key the platform found, back into the caller's buffer.
  void copy_back(char* key) const {
    if (key) std::memcpy(key, text, std::strlen(text) + 1);
  }
};
