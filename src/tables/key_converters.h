// Composite key converters: a key string is its parts joined without
// separators, each left-justified, blank-padded and cut to its width; the
// caller's key fields lie one after the other, each as text of its width and
// an end byte.
#pragma once

#include <cstddef>
#include <span>

// Writes the key string (sum of the widths, then an end byte) from the key
// fields. The number of characters written.
int key_pack(char* key, const void* fields, std::span<const int> widths);
// Writes every field of the key: each exactly its width, blank-padded, never
// trimmed; characters beyond the end of the key string count as blanks. The
// width of the last field.
int key_unpack(const char* key, void* fields, std::span<const int> widths);

// Characters from .. from + width - 1 of the key (fewer when it ends first)
// as a text in out (width + 1 bytes): the key's own characters, not padded.
// The number taken.
int key_part(const char* key, std::size_t from, int width, char* out);

// The converter pair of one key: name_pack(key, fields), name_unpack(key, fields).
#define KEY_CONVERTERS(name, ...)                                 \
  inline int name##_pack(char* key, const void* fields) {         \
    static constexpr int widths[] = {__VA_ARGS__};                \
    return key_pack(key, fields, widths);                         \
  }                                                               \
  inline int name##_unpack(const char* key, void* fields) {       \
    static constexpr int widths[] = {__VA_ARGS__};                \
    return key_unpack(key, fields, widths);                       \
  }
