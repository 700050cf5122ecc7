// The language-code column of the foreign-language description browse.
#include "src/release/transport/language_code_column.h"

#include <cstdio>

#include "platform/core/values/strings.h"

namespace {

constexpr int kLanguageStart = 23;  // after warehouse (2) and product (20)
constexpr int kLanguageWidth = 10;

}  // namespace

void language_code_column(char* column_text, char* row) {
  char code[kLanguageWidth + 1];
  _cpsubstr(code, row, kLanguageStart, kLanguageWidth);
  std::snprintf(column_text, kLanguageWidth + 1, "%-10.10s", code);
}
