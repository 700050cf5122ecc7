// Segment structures of nominal codes, cost centres and accounts.
#include "src/datafile/code_structure.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

// Turns a structure text into segment lengths and lays typed codes out by them. A length of zero
// ends the structure for the functions that use the array, so the parser clears all five entries
// before it fills them. Checking strips the hyphens already typed, compares the bare length with
// the running sums of the segments, and then has hyphens put back at the boundaries. The caller's
// text is written last, once the result is known to fit.
int code_structure_parse(const char* structure, int lengths[kCodeSegments]) {
  for (int i = 0; i < kCodeSegments; ++i) lengths[i] = 0;
  char copy[32] = {};
  if (structure) std::strncpy(copy, structure, 31);
  int segment = 0;
  int start = 0;
  int last = 0;
  // Only characters 1 to 30 are scanned: a longer text leaves its last segment unset.
  for (int pos = 0; pos < 30; ++pos) {
    const char c = copy[pos];
    if (c != '-' && c != '\0') continue;
    copy[pos] = '\0';
    last = lengths[segment] = std::atoi(copy + start);
    if (c == '\0') break;
    // A sixth segment has no place: the structure ends with the fifth.
    if (++segment == kCodeSegments) break;
    start = pos + 1;
  }
  return last;
}

void code_hyphens_insert(const int lengths[kCodeSegments], char* out, const char* bare) {
  const std::size_t n = std::strlen(bare);
  std::string result;
  std::size_t boundary = 0;
  int segment = 0;
  for (std::size_t pos = 0; pos < n; ++pos) {
    // The hyphen waits for the character after a boundary, so a code that stops there gets none:
    // with 3-2-4, "12345" becomes "123-45". Characters beyond the last segment follow without
    // further hyphens.
    while (segment < kCodeSegments && lengths[segment] > 0 && boundary + lengths[segment] <= pos) {
      boundary += static_cast<std::size_t>(lengths[segment++]);
      if (boundary == pos && pos > 0) result += '-';
    }
    result += bare[pos];
  }
  std::memcpy(out, result.c_str(), result.size() + 1);
}

namespace {

// The bare code with its hyphens into the caller's text, when it fits.
bool rewrite_fitting(char* code, const int lengths[kCodeSegments], const std::string& bare, int width) {
  char formatted[64] = {};
  if (bare.size() + kCodeSegments >= sizeof formatted) return false;  // hyphens: one per boundary at most
  code_hyphens_insert(lengths, formatted, bare.c_str());
  if (std::strlen(formatted) > static_cast<std::size_t>(width)) return false;
  std::strcpy(code, formatted);
  return true;
}

}  // namespace

int segmented_code_format(char* code, const int lengths[kCodeSegments], const char* extra_chars,
                          int max_length, int width) {
  std::size_t n = std::strlen(code);
  while (n > 0 && code[n - 1] == ' ') --n;
  if (n > static_cast<std::size_t>(max_length)) return -1;
  std::string bare;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(code[i]);
    if (c == '-') continue;
    // Bytes from 128 up pass only when extra_chars lists them.
    const bool allowed = (c < 128 && std::isalnum(c)) || (c != 0 && std::strchr(extra_chars, c));
    if (!allowed) return -1;
    bare += static_cast<char>(c);
  }
  int sum = 0;
  int taken = 0;
  while (taken < kCodeSegments && lengths[taken] > 0) {
    sum += lengths[taken++];
    // A partial answer needs a further segment: with 3-2-4, five characters match 3 + 2 and give
    // 2, while nine reach the full sum and give 0 below.
    if (static_cast<int>(bare.size()) == sum && taken < kCodeSegments && lengths[taken] > 0)
      return rewrite_fitting(code, lengths, bare, width) ? taken : -1;
  }
  if (static_cast<int>(bare.size()) != sum) return -1;
  return rewrite_fitting(code, lengths, bare, width) ? 0 : -1;
}

int code_structure_check(char* code, const int lengths[kCodeSegments], int width) {
  return segmented_code_format(code, lengths, "", 16, width);
}
