// Codes formatted into hyphen-separated segments.
#include "src/common/hyphenated_code.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The lengths of a pattern text: the number at every second character, each
// read up to the next hyphen; the last ends the text.
std::vector<int> text_lengths(const std::string& text) {
  std::vector<int> lengths;
  // Atoi stops at the hyphen, so "3-2-4" read at offsets 0, 2 and 4 gives 3, 2 and 4.
  for (std::size_t at = 0; at < text.size(); at += 2) lengths.push_back(std::atoi(text.c_str() + at));
  return lengths;
}

}  // namespace

// With lengths 3, 2, 4 the code "12-3456789" is first stripped to "123456789" and comes out as
// "123-45-6789" with 0. A tenth character would be left over: out keeps the same text, but the
// answer is 1.
int hyphenate_code(char* out, char* code, const void* pattern, const char* pattern_type) {
  out[0] = '\0';
  std::string bare;
  for (const char* c = code; *c; ++c)
    if (*c != '-' && *c != ' ') bare += *c;
  // The stripped code is never longer than the original, so it fits in place; the caller's code
  // stays stripped even when 1 is returned.
  std::strcpy(code, bare.c_str());

  std::vector<int> lengths;
  if (pattern_type && pattern_type[0] == 'S') {
    std::string text(static_cast<const char*>(pattern));
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.size() > static_cast<std::size_t>(segment_pattern_limit)) return 1;
    lengths = text_lengths(text);
  } else {
    for (const int* length = static_cast<const int*>(pattern); *length != 0; ++length) lengths.push_back(*length);
  }

  std::string result;
  std::size_t taken = 0;
  for (int length : lengths) {
    // A length below 1 ends the pattern, which also keeps a negative one from becoming a huge
    // count in the casts below.
    if (length <= 0 || taken >= bare.size()) break;
    result += bare.substr(taken, static_cast<std::size_t>(length));
    // Counts only the characters really copied, as substr cuts a short last segment.
    taken += std::min(static_cast<std::size_t>(length), bare.size() - taken);
    result += '-';
  }
  if (!result.empty() && result.back() == '-') result.pop_back();
  result.erase(result.find_last_not_of(' ') + 1);
  if (result.size() > static_cast<std::size_t>(hyphenated_code_limit)) return 1;
  std::strcpy(out, result.c_str());
  return taken < bare.size() ? 1 : 0;
}
