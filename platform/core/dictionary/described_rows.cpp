// Rows of described tables.
#include "platform/core/dictionary/described_rows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/memory.h"
#include "platform/globals/globals.h"

namespace {

// The range check of a key index for the functions below: null for no table or an index outside
// the keys. The pointer leads into the table's own key list and lasts no longer than it.
const DbKey* described_key(const DbTable* table, int key_index) {
  if (!table || key_index < 0 || key_index >= static_cast<int>(table->keys.size())) return nullptr;
  return &table->keys[static_cast<std::size_t>(key_index)];
}

// A key cut to its first key_length characters (-1 all), as dbi_read takes it.
std::string described_search(const DbTable* table, int key_index, const char* key, int key_length) {
  // An unknown key gives a whole length of 0, and so an empty search text.
  const DbKey* k = described_key(table, key_index);
  const int whole = k ? k->length : 0;
  // For a key of 10 characters, a key_length of 4 keeps 4, while 25 and -1 both give 10.
  const int n = key_length < 0 ? whole : std::min(key_length, whole);
  return std::string(key ? key : "", key ? strnlen(key, static_cast<std::size_t>(n)) : 0);
}

// A text that fills its whole width has no zero byte, so the width bounds the search for one. A
// negative length counts as 0, since as an unsigned size it would be huge.
std::string described_text(const char* place, int length) {
  return std::string(place, strnlen(place, static_cast<std::size_t>(std::max(length, 0))));
}

// A number text read into 32 bits: beyond them it is clamped.
std::int32_t described_integer_text(const std::string& text) {
  // A text without leading digits gives 0; "3000000000" gives 2147483647.
  const long long n = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<std::int32_t>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

template <class Number>
Number described_stored(const char* place) {
  // The bytes are copied because a column may start at any offset of the packed row, where a
  // direct read could be misaligned.
  Number value;
  std::memcpy(&value, place, sizeof value);
  return value;
}

// Clears the whole field first, so nothing of a longer earlier text remains, and keeps the last
// byte zero: "ABCDE" in 4 bytes becomes "ABC" and a zero. The text must not lie in the field
// itself, as it would be cleared before it is copied.
void described_put_text(char* place, int length, const char* text) {
  if (length <= 0) return;
  std::memset(place, 0, static_cast<std::size_t>(length));
  std::memcpy(place, text, std::min(std::strlen(text), static_cast<std::size_t>(length - 1)));
}

}  // namespace

int db_open(DbTable* table, int mode) {
  if (!table) return *Geterrcode() = -1;
  // A table already open keeps its handle and the mode it was opened with; another mode needs
  // db_close first.
  if (table->handle >= 0) return table->handle;
  // A failed open leaves its negative status here, which the other functions take as closed, so
  // db_open can be tried again.
  table->handle = dbi_open(table->path.c_str(), mode, 0, 1);
  return table->handle;
}

int db_close(DbTable* table) {
  if (!table || table->handle < 0) return 0;
  const int status = dbi_close(table->handle, 0);
  // The handle is forgotten whatever the close returned, so a second close does nothing and
  // returns 0.
  table->handle = -1;
  return status;
}

// Key indexes start at 0 here and at 1 in dbi_read, hence the key_index + 1 in each call.
int db_read(DbTable* table, int mode, int key_index, int lock, char* key, void* row, int key_length) {
  if (!table || table->handle < 0 || !described_key(table, key_index)) return *Geterrcode() = -1;
  const std::string wanted = described_search(table, key_index, key, key_length);
  // Only the exact read uses the cut key; the other modes pass the caller's key on, and key_length
  // has no effect on them.
  if (mode == 1) return dbi_read(table->handle, 1, wanted.c_str(), key_index + 1, lock, row, table->record_length);
  return dbi_read(table->handle, mode, key, key_index + 1, lock, row, table->record_length);
}

int db_scan(DbTable* table, int mode, int key_index, char* key, int key_length, void* row) {
  if (!table || table->handle < 0 || !described_key(table, key_index)) return *Geterrcode() = -1;
  if (mode == 5) return dbi_read(table->handle, 5, key, key_index + 1, 0, row, table->record_length);
  // An exact read of the prefix positions the handle on it, hit or miss; a
  // hit is the first row of the scan, a miss goes on to the next row.
  const std::string wanted = described_search(table, key_index, key, key_length);
  const int status = dbi_read(table->handle, 1, wanted.c_str(), key_index + 1, 0, row, table->record_length);
  // Only -2, no such row, leads on to the next row; a hit or any other failure is the result. With
  // keys AB1 and AC1, the prefix AB hits AB1 at once, while AA misses and the next read gives AB1.
  if (status != -2) return status;
  return dbi_read(table->handle, 2, key, key_index + 1, 0, row, table->record_length);
}

// Goes on from the position the handle holds, so it should get the key index the scan was started
// with. No prefix length is passed on: a caller that wants only the rows of a prefix must compare
// the key itself.
int db_next(DbTable* table, int key_index, char* key, void* row) {
  if (!table || table->handle < 0) return *Geterrcode() = -1;
  return dbi_read(table->handle, 2, key, key_index + 1, 0, row, table->record_length);
}

int db_prev(DbTable* table, int key_index, char* key, void* row) {
  if (!table || table->handle < 0) return *Geterrcode() = -1;
  return dbi_read(table->handle, 3, key, key_index + 1, 0, row, table->record_length);
}

char* db_keyfor(const DbTable* table, int key_index) {
  const DbKey* k = described_key(table, key_index);
  if (!k) return nullptr;
  const std::size_t n = static_cast<std::size_t>(std::max(k->length, 0));
  // At least 121 bytes are taken, however short the key. For a key of 10, bytes 0 to 9 are blank
  // and 10 to 120 zero; key parts not written later stay blank.
  auto* key = static_cast<char*>(dy_alloc(std::max<std::size_t>(n + 1, 121)));
  std::memset(key, ' ', n);
  std::memset(key + n, 0, std::max<std::size_t>(n + 1, 121) - n);
  return key;
}

int db_col_read(const DbColumn* column, const void* row, void* destination) {
  const char* place = static_cast<const char*>(row) + column->offset;
  auto* out = static_cast<char*>(destination);
  // Writes four bytes only; the rest of an 8-byte destination keeps what it held.
  const auto put32 = [out](std::int32_t v) { std::memcpy(out, &v, sizeof v); };
  switch (column->type) {
    case 1: case 61: {
      const std::string text = described_text(place, column->length);
      std::memcpy(out, text.c_str(), text.size() + 1);
      return 0;
    }
    case 2: case 50:
      // Read as unsigned, so a byte of 200 gives 200 and not -56.
      put32(static_cast<unsigned char>(*place));
      return 0;
    case 3: case 7: case 9: case 11: case 52: case 54: case 55: case 56: case 57: case 58: case 59:
      put32(described_stored<std::int32_t>(place));
      return 0;
    case 51:
      put32(described_stored<std::int16_t>(place));
      return 0;
    case 4: case 8: case 10:
      put32(described_integer_text(described_text(place, column->length)));
      return 0;
    case 53: {
      const long day = datchk(described_text(place, column->length).c_str());
      // Any result of datchk that is not above 0 is given as 0, the value for no date.
      put32(static_cast<std::int32_t>(day > 0 ? day : 0));
      return 0;
    }
    case 5: case 6: case 12: case 60: case 62: {
      const double v = described_stored<double>(place);
      std::memcpy(out, &v, sizeof v);
      return 0;
    }
    default:
      // The destination is left untouched.
      return -1;
  }
}

// The place is where the column itself begins: the offset is not added here, unlike in
// db_col_read, which is what lets the same function fill a key buffer.
int _db_col_write(const DbColumn* column, void* place, const void* source) {
  char* at = static_cast<char*>(place);
  const auto* in = static_cast<const char*>(source);
  // The source's number, read only for the types that hold one (a text source
  // may be shorter than four bytes).
  const auto number = [in] { return described_stored<std::int32_t>(in); };
  switch (column->type) {
    case 1: case 61:
      described_put_text(at, column->length, in);
      return 0;
    case 4: case 8: case 10: {
      // The longest 32-bit number, -2147483648, takes 11 characters and a zero byte.
      char digits[16];
      std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number()));
      described_put_text(at, column->length, digits);
      return 0;
    }
    case 2: case 50:
      *at = static_cast<char>(number());
      return 0;
    case 3: case 7: case 9: case 11: case 52: case 54: case 55: case 56: case 57: case 58: case 59: {
      const std::int32_t n = number();
      std::memcpy(at, &n, sizeof n);
      return 0;
    }
    case 51: {
      // Only the low 16 bits are stored, so values should lie within -32768 to 32767.
      const auto v = static_cast<std::int16_t>(number());
      std::memcpy(at, &v, sizeof v);
      return 0;
    }
    case 53: {  // a date kept as its dd/mm/yy text
      char text[11];
      // The text's 8 characters need a column of 9 bytes to be stored whole. Day 0 has an empty
      // text and leaves the field all zeros.
      described_put_text(at, column->length, datconv(text, number()));
      return 0;
    }
    case 5: case 6: case 12: case 60: case 62:
      std::memcpy(at, in, sizeof(double));
      return 0;
    default:
      return -1;
  }
}
