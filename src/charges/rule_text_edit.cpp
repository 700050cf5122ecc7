// The growing engine text, the bracket check and whole-operand replacement.
#include "src/charges/rule_text_edit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "src/charges/engine_memory.h"
#include "src/charges/rule_elements.h"
#include "src/datafile/list/linked_list.h"

namespace {

// The codes of the text's elements, in order; false when it does not tokenise.
bool element_codes(const char* text, std::vector<int>& codes) {
  // On failure the list has already been emptied, so the early return leaves nothing to release.
  // An empty text succeeds with no codes.
  LinkedList elements{};
  int error = 0;
  if (!CreateElementLists(text, &elements, nullptr, nullptr, "", 0, &error)) return false;
  element_rec record;
  for (const char* mode = "F"; list_read(&elements, mode, 0, nullptr, &record); mode = "N")
    codes.push_back(int{record.code});
  CGFreeElementLists(&elements, nullptr, nullptr);
  return true;
}

// The nearest code that is not skipped, or 0 when every code is.
template <class Codes, class Skip>
int nearest(const Codes& codes, Skip skipped) {
  for (int code : codes) {
    if (!skipped(code)) return code;
  }
  return 0;
}

}  // namespace

// The capacity leaves out the terminator. With capacity 0 and step 10, appending 25 characters
// allocates 11 bytes, raises the capacity through 20 to 30 and reallocates to 31 bytes.
void CGAppendText(const char* text, int length, char** growing, int* capacity, int step) {
  // With a step of 0 or less the growth loop below could never reach the needed capacity.
  if (step < 1) step = 1;
  const std::size_t available = text ? std::strlen(text) : 0;
  const std::size_t adding =
      length < 0 ? available : std::min(available, static_cast<std::size_t>(length));
  if (*capacity == 0) {
    *growing = static_cast<char*>(CGAlloc(static_cast<std::size_t>(step) + 1, 1));
    *capacity = step;
  }
  const std::size_t used = std::strlen(*growing);
  if (static_cast<std::size_t>(*capacity) - used < adding) {
    while (static_cast<std::size_t>(*capacity) - used < adding) *capacity += step;
    *growing = static_cast<char*>(CGRealloc(*growing, static_cast<std::size_t>(*capacity) + 1));
  }
  if (adding) std::memcpy(*growing + used, text, adding);
  (*growing)[used + adding] = '\0';
}

// Counts element codes, not characters, so a bracket inside an element of another code is left
// out. Order plays no part: ")(" also gives -1.
int CGBracketsBalanced(const char* text) {
  std::vector<int> codes;
  if (!element_codes(text, codes)) return 0;
  int opening = 0, closing = 0;
  for (int code : codes) {
    if (code == element::open_bracket) ++opening;
    if (code == element::close_bracket) ++closing;
  }
  return opening == closing ? -1 : 0;
}

int CGIsWholeOperand(const char* before, const char* after, int mode) {
  std::vector<int> left, right;
  if (!element_codes(before, left) || !element_codes(after, right)) return 0;
  // The left side is reversed so that both searches run outward from the word.
  const std::vector<int> backwards(left.rbegin(), left.rend());
  if (mode == 1) {
    // With "A + " before and " * B" after, the nearest codes are 901 and 801, both operators, so
    // the result is -1.
    const auto blank = [](int code) { return element::is_blank(code); };
    const int l = nearest(backwards, blank), r = nearest(right, blank);
    return (l == 0 || element::is_operator(l)) && (r == 0 || element::is_operator(r)) ? -1 : 0;
  }
  // With "A && (" before and ") || B" after, the brackets are skipped and 1202 and 1302 remain,
  // giving -1. A comparison beside the word is no separator and gives 0.
  if (mode == 2) {
    const int l = nearest(backwards, [](int code) {
      return element::is_blank(code) || code == element::open_bracket || element::is_unary(code);
    });
    const int r = nearest(right, [](int code) {
      return element::is_blank(code) || code == element::close_bracket;
    });
    return (l == 0 || element::is_separator(l)) && (r == 0 || element::is_separator(r)) ? -1 : 0;
  }
  return 0;
}

void CGReplaceWholeOperand(char** text, int* capacity, const char* replacement, const char* word,
                           int mode, int first_only) {
  const std::size_t word_length = std::strlen(word);
  // A comparison over zero characters matches at every position.
  if (word_length == 0) return;
  const std::size_t replacement_length = std::strlen(replacement);
  std::size_t at = 0;
  while ((*text)[at]) {
    if (std::strncmp(*text + at, word, word_length) != 0) {
      ++at;
      continue;
    }
    const std::string before(*text, at);
    const char* after = *text + at + word_length;
    if (!CGIsWholeOperand(before.c_str(), after, mode)) {
      ++at;
      continue;
    }
    char* changed = nullptr;
    int changed_capacity = 0;
    const int length = static_cast<int>(before.size() + replacement_length + std::strlen(after));
    CGAppendText(before.c_str(), -1, &changed, &changed_capacity, length);
    CGAppendText(replacement, -1, &changed, &changed_capacity, length);
    CGAppendText(after, -1, &changed, &changed_capacity, length);
    // The text after the word lies inside the old block, so that block must live until the last
    // append has copied it.
    CGFree(*text);
    *text = changed;
    *capacity = changed_capacity;
    // The search resumes past the replacement, so a word inside it is not replaced again: "A + AB"
    // with A replaced by AA ends as "AA + AB".
    at += replacement_length;
    if (first_only) return;
  }
}
