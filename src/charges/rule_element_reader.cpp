// Reading one element of a rule text: words, numbers, quoted texts, brackets,
// operators, keywords, blanks and unknown characters.
#include <cctype>
#include <cstring>

#include "src/charges/engine_memory.h"
#include "src/charges/rule_elements.h"
#include "src/charges/rule_text_edit.h"

namespace {

constexpr const char* keywords[] = {"AND", "OR", "MIN", "MAX", "DIV", "MOD", "ROUND", "TRUE", "FALSE"};

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The length of the word at the text: letters, "_", digits, "." and quotes,
// and anything at all while a quote opened inside it is not closed.
std::size_t word_length(const char* text) {
  std::size_t n = 0;
  bool in_quote = false;
  while (text[n]) {
    const char c = text[n];
    if (!in_quote && !is_letter(c) && !is_digit(c) && c != '_' && c != '.' && c != '"') break;
    if (c == '"') in_quote = !in_quote;
    ++n;
  }
  return n;
}

// A decimal floating-point number read whole: digits with at most one point
// and at least one digit, then optionally an exponent of digits.
bool is_decimal_number(const char* text, std::size_t length) {
  std::size_t n = 0, digits = 0;
  while (n < length && is_digit(text[n])) ++n, ++digits;
  if (n < length && text[n] == '.') {
    ++n;
    while (n < length && is_digit(text[n])) ++n, ++digits;
  }
  if (digits == 0) return false;
  if (n < length && (text[n] == 'e' || text[n] == 'E')) {
    const std::size_t exponent_start = ++n;
    while (n < length && is_digit(text[n])) ++n;
    if (n == exponent_start) return false;
  }
  return n == length;
}

int word_code(const char* text, std::size_t length) {
  for (int k = 0; k < 9; ++k) {
    if (std::strlen(keywords[k]) == length && std::strncmp(keywords[k], text, length) == 0)
      return element::keyword_and + k;
  }
  return element::token;
}

// The code and length of the element at the text (not at its end).
int element_at(const char* text, std::size_t* length) {
  const char c = text[0], next = text[1];
  *length = 1;
  if (is_letter(c) || c == '_') {
    *length = word_length(text);
    return word_code(text, *length);
  }
  if (is_digit(c) || c == '.') {
    *length = word_length(text);
    return is_decimal_number(text, *length) ? element::number : word_code(text, *length);
  }
  switch (c) {
    case '"': {
      const char* close = std::strchr(text + 1, '"');
      *length = close ? static_cast<std::size_t>(close - text) + 1 : std::strlen(text);
      return element::quoted_text;
    }
    case '(': return element::open_bracket;
    case ')': return element::close_bracket;
    case '^': return element::power;
    case '@': return element::round;
    case '[': return element::maximum;
    case ']': return element::minimum;
    case '*': return element::product;
    case '/': return element::quotient;
    case '%': return element::remainder;
    case '{': return element::whole_quotient;
    case '+': return element::plus;
    case '-': return element::minus;
    case '<':
    case '>':
      if (next == '=') *length = 2;
      return (c == '<' ? element::less : element::greater) + (next == '=' ? 2 : 0);
    case '!':
      if (next != '=') return element::logical_not;
      *length = 2;
      return element::not_equal;
    case '=':
      if (next != '=') return element::single_equal;
      *length = 2;
      return element::equal;
    case '&':
      if (next != '&') return element::single_and;
      *length = 2;
      return element::double_and;
    case '|':
      if (next != '|') return element::single_or;
      *length = 2;
      return element::double_or;
    case ' ': return element::blank;
    case '\t': return element::tab;
    default: return element::unknown;
  }
}

}  // namespace

int CGNextElement(const char** position, int* code, char** text) {
  const char* at = *position;
  if (!at || !*at) return 0;
  std::size_t length = 0;
  *code = element_at(at, &length);
  char* copy = nullptr;
  int capacity = 0;
  CGAppendText(at, static_cast<int>(length), &copy, &capacity, static_cast<int>(length));
  *text = copy;
  *position = at + length;
  return -1;
}
