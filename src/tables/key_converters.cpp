// Packing key fields into a key string and unpacking them again.
#include "src/tables/key_converters.h"

#include <cstring>

// Converts between a run of fields, each with its own end byte, and one fixed-width key string,
// driven by a list of widths. Each step moves width + 1 bytes through the fields but only width
// through the key: with widths 4 and 3 the second field starts at byte 5, its key part at 4. The
// key buffer must hold the sum of the widths and an end byte.
int key_pack(char* key, const void* fields, std::span<const int> widths) {
  const char* field = static_cast<const char*>(fields);
  int written = 0;
  for (int width : widths) {
    const std::size_t taken = strnlen(field, static_cast<std::size_t>(width));
    std::memcpy(key + written, field, taken);
    std::memset(key + written + taken, ' ', static_cast<std::size_t>(width) - taken);
    written += width;
    field += width + 1;
  }
  key[written] = '\0';
  return written;
}

int key_unpack(const char* key, void* fields, std::span<const int> widths) {
  char* field = static_cast<char*>(fields);
  const std::size_t length = std::strlen(key);
  std::size_t position = 0;
  for (int width : widths) {
    // A short key is not read past its end: "ABCDE" with widths 4 and 3 gives "ABCD", then "E" and
    // two blanks.
    const std::size_t available = position < length ? length - position : 0;
    const std::size_t taken = available < static_cast<std::size_t>(width) ? available : width;
    std::memcpy(field, key + position, taken);
    std::memset(field + taken, ' ', static_cast<std::size_t>(width) - taken);
    field[width] = '\0';
    position += width;
    field += width + 1;
  }
  return widths.empty() ? 0 : widths.back();
}

int key_part(const char* key, std::size_t from, int width, char* out) {
  const std::size_t length = std::strlen(key);
  const std::size_t available = from < length ? length - from : 0;
  const std::size_t taken = available < static_cast<std::size_t>(width) ? available : width;
  // A start beyond the key is moved to its end byte with nothing taken, so out becomes empty.
  // "ABCDE" from 3 with width 4 gives "DE" and 2.
  std::memcpy(out, key + (from < length ? from : length), taken);
  out[taken] = '\0';
  return static_cast<int>(taken);
}
