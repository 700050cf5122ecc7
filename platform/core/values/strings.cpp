// Text routines: comparison in key order, the high character, bounded copies.
#include "platform/core/values/strings.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/values/result_ring.h"
#include "platform/globals/globals.h"

namespace {

// Bounded text building for C strings, with blanks as padding. Text meant for a caller's buffer is
// cut to the given size and ended with a zero byte, mostly through copy_bounded. Joins, repeats
// and composite keys are first built in a std::string, so their inputs may overlap the
// destination. The trimming routines share one idea of a blank, the space character alone, so tabs
// count as text.
constexpr unsigned char kHighChar = 0xFF;
constexpr int kHighCharMax = 400;
constexpr int kRepeatMax = 241;

// Copies a text into a destination of size bytes, cut to fit; memmove so
// that the text may overlap the destination.
char* copy_bounded(char* dest, int size, const char* text, std::size_t length) {
  if (!dest || size <= 0) return dest;
  // One byte is kept for the end byte: with size 5, a text of 7 characters is cut to 4.
  std::size_t n = std::min(length, static_cast<std::size_t>(size - 1));
  if (n) std::memmove(dest, text, n);
  dest[n] = '\0';
  return dest;
}

template <class Convert>
char* convert_case(char* dest, const char* src, int size, Convert convert) {
  if (!dest || size <= 0) return dest;
  if (!src) src = "";
  int i = 0;
  for (; i < size - 1 && src[i]; ++i) {
    // The cast to unsigned char matters because toupper and tolower are undefined for negative
    // values, which bytes above 127 become where char is signed. Reading and writing at the same
    // index lets source and destination be one buffer.
    dest[i] = static_cast<char>(convert(static_cast<unsigned char>(src[i])));
  }
  dest[i] = '\0';
  return dest;
}

}  // namespace

int _scomp(const char* a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
  while (*p || *q) {
    // A text that has ended keeps supplying blanks while the other runs on, so "AB" equals "AB  ",
    // but "AB" sorts after "AB" followed by byte 1, since blank is 32.
    unsigned char x = *p ? *p : ' ';
    unsigned char y = *q ? *q : ' ';
    if (x != y) return x < y ? -1 : 1;
    if (*p) ++p;
    if (*q) ++q;
  }
  return 0;
}

char GetHighCharVal() { return static_cast<char>(kHighChar); }

char* HighChar(int n) {
  // Sixteen slots are used in turn, so a result stays intact for fifteen further calls and the
  // sixteenth overwrites it.
  static ResultRing<kHighCharMax + 1> ring;
  char* slot = ring.next();
  n = std::clamp(n, 1, kHighCharMax);
  std::memset(slot, kHighChar, static_cast<std::size_t>(n));
  slot[n] = '\0';
  return slot;
}

char* s_cpsubstr(char* dest, const char* src, int start, int length, int size) {
  if (!dest || size <= 0) return dest;
  if (!src || start < 1 || length <= 0) {
    dest[0] = '\0';
    return dest;
  }
  // The start is not compared with the source's length, so the caller must pass a position inside
  // the source's buffer.
  const char* from = src + (start - 1);
  return copy_bounded(dest, size, from, strnlen(from, static_cast<std::size_t>(length)));
}

char* _cpsubstr(char* dest, const char* src, int start, int length) {
  // A zero or negative length gives size 1, just enough for the empty text.
  return s_cpsubstr(dest, src, start, length, std::max(length, 0) + 1);
}

char* s_joinstr_list(char* dest, int size, int count, std::span<const char* const> texts) {
  if (!dest || size <= 0) return dest;
  // Joined apart from the destination, because writing there directly would overwrite a text that
  // is also an input.
  std::string joined;
  std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), texts.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (texts[i]) joined += texts[i];
  }
  return copy_bounded(dest, size, joined.data(), joined.size());
}

char* s_rspace(char* text) {
  if (!text) return text;
  text[clplen(text)] = '\0';
  return text;
}

char* _rspace(char* text) { return s_rspace(text); }

char* strip(char* text) {
  if (!text) return text;
  // Trailing blanks go first, so an all-blank text is already empty here and nothing is moved. For
  // "  ab " the lead is 2, and three bytes move: "ab" and its end byte.
  s_rspace(text);
  std::size_t lead = std::strspn(text, " ");
  if (lead) std::memmove(text, text + lead, std::strlen(text + lead) + 1);
  return text;
}

std::string trimmed_right(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string trimmed_right(const char* text) { return text ? trimmed_right(std::string_view(text)) : std::string(); }

std::string trimmed_left(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  return std::string(start == std::string_view::npos ? std::string_view() : text.substr(start));
}

std::string field_text(const char* field, std::size_t width) {
  // strnlen stops at the width, since a full field has no zero byte of its own and strlen would
  // run into the next field.
  return field ? trimmed_right(std::string_view(field, strnlen(field, width))) : std::string();
}

int clplen(const char* text) {
  if (!text) return 0;
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  return static_cast<int>(n);
}

bool blank(const char* text) { return !text || text[std::strspn(text, " ")] == '\0'; }

bool blank(const char* text, std::size_t width) {
  if (!text) return true;
  for (std::size_t i = 0; i < width && text[i] != '\0'; ++i)
    if (text[i] != ' ') return false;
  return true;
}

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

char* strpad(char* text, int width) {
  if (!text || width < 0) return text;
  std::size_t w = static_cast<std::size_t>(width);
  // For "ab" at width 5, n is 2 and three blanks follow; a longer text gives n equal to the width,
  // so nothing is filled and the end byte cuts it.
  std::size_t n = strnlen(text, w);
  std::memset(text + n, ' ', w - n);
  text[w] = '\0';
  return text;
}

char* s_upcase(char* dest, const char* src, int size) {
  return convert_case(dest, src, size, [](unsigned char c) { return std::toupper(c); });
}

char* s_lowcase(char* dest, const char* src, int size) {
  return convert_case(dest, src, size, [](unsigned char c) { return std::tolower(c); });
}

char* s_repeat(const char* fill, int n) {
  std::string text;
  std::size_t fill_length = fill ? std::strlen(fill) : 0;
  if (fill_length > 0) {
    std::size_t want = static_cast<std::size_t>(std::clamp(n, 0, kRepeatMax));
    while (text.size() < want) text.append(fill, std::min(fill_length, want - text.size()));
  }
  // The text is complete before the scratch buffer is written, so the fill may itself lie in
  // Get_str. "ab" to 5 characters gives "ababa", the last piece being cut to one.
  return copy_bounded(Get_str(), static_cast<int>(SCRATCH_TEXT_SIZE), text.data(), text.size());
}

char* comppad(char* dest, int size, std::span<const KeyPart> parts) {
  if (!dest || size <= 0) return dest;
  std::string key;
  for (const KeyPart& part : parts) {
    if (part.width <= 0) continue;
    std::size_t width = static_cast<std::size_t>(part.width);
    std::size_t n = part.value ? strnlen(part.value, width) : 0;
    key.append(part.value ? part.value : "", n);
    // Padding keeps each column at a fixed offset: "AB" in width 4 and "7" in width 2 give "AB  7
    // ". A null value becomes all blanks, while a width of 0 or less adds nothing.
    key.append(width - n, ' ');
  }
  return copy_bounded(dest, size, key.data(), key.size());
}
