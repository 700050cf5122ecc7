// The line level of the ASCII despatch file.
#include "src/despatch/ascii_file/ascii_lines.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/confirmation/ascii_import_context.h"

namespace {

constexpr const char* keywords[] = {"HEADER", "DETAIL", "SERIAL", "BATCH", "COMPONENT"};

// Only the first text is raised to capitals, so the second must already be in capitals, as the
// entries of keywords are.
bool equal_ignoring_case(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) return false;
  return true;
}

// The file is read on from the next HEADER after an unknown keyword.
void unknown_keyword_met(ascii_import_ctx& ctx, const char* line) {
  ascii_log(ctx, 1, nullptr, fmsg("unknown_keyword", trimmed_right(line).c_str(), nullptr), nullptr);
  // No second keyword is passed, so ascii_skip_to logs further unknown keywords itself and never
  // calls back into this function.
  ascii_skip_to(ctx, "HEADER", nullptr);
}

}  // namespace

int ascii_read_line(FILE* file, char* line) {
  for (;;) {
    // The buffer is emptied at the end as well, because ascii_skip_to_first_header looks at it
    // after its loop. A null file counts as ended.
    if (!file || !std::fgets(line, ascii_line_width + 1, file)) {
      line[0] = '\0';
      return -1;
    }
    std::size_t length = std::strlen(line);
    // No newline means the last line of the file or a piece of a long one. A line of exactly 80
    // characters leaves its newline to the next read, which then looks empty and is passed over.
    if (length > 0 && line[length - 1] == '\n') {
      line[--length] = '\0';
      // A file written with CR LF line ends: the CR belongs to the line end.
      if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
    }
    if (_scomp(line, "") != 0 && line[0] != '#') return 0;
  }
}

int ascii_is_keyword(const char* line) {
  for (const char* keyword : keywords)
    if (_scomp(line, keyword) == 0) return 1;
  return 0;
}

// Correct keywords are ruled out first, so a match ignoring case below can only be one in the
// wrong case. "LINE2" gives 1; "Header1" gives 0 for its small letters, and "1234" gives 0 for
// want of a capital.
int ascii_is_unknown_keyword(const char* line) {
  if (ascii_is_keyword(line)) return 0;
  const std::string word = trimmed_right(line);
  // A field line with a value goes beyond 18 characters or has a blank inside, so it drops out
  // here.
  if (word.empty() || word.size() > ascii_name_width || word.find(' ') != std::string::npos) return 0;
  for (const char* keyword : keywords)
    if (equal_ignoring_case(word, keyword)) return 1;
  bool capitals = false;
  for (const char c : word) {
    if (std::islower(static_cast<unsigned char>(c))) return 0;
    if (std::isupper(static_cast<unsigned char>(c))) capitals = true;
  }
  return capitals ? 1 : 0;
}

// Works on any length of line: a short one gives a short name and an empty value, and both results
// are terminated.
void ascii_split_field(const char* line, char* name, char* value) {
  const std::size_t length = std::strlen(line);
  std::size_t name_length = length < ascii_name_width ? length : ascii_name_width;
  std::memcpy(name, line, name_length);
  while (name_length > 0 && name[name_length - 1] == ' ') --name_length;
  name[name_length] = '\0';
  // Column 19 separates name and value and is dropped: a line of 25 characters has a value of 25 -
  // 19 = 6.
  const std::size_t value_start = ascii_name_width + 1;
  std::size_t value_length = length > value_start ? length - value_start : 0;
  if (value_length > ascii_value_width) value_length = ascii_value_width;
  // On a line too short for a value the source is its terminator, so the pointer never leaves the
  // line.
  std::memcpy(value, line + (length > value_start ? value_start : length), value_length);
  value[value_length] = '\0';
}

// The length is tested first so that value + width stays inside the text. For width 2, "AB" with
// two blanks after it fits (2 == 4 - 2), but "AB C" does not (1 against 2).
bool ascii_value_fits(const char* value, std::size_t width) {
  const std::size_t length = std::strlen(value);
  return length <= width || std::strspn(value + width, " ") == length - width;
}

void ascii_set_keyword(ascii_import_ctx& ctx, const char* keyword) {
  fill_fixed_field(ctx.keyword, sizeof ctx.keyword, "%s", keyword);
  // Keywords are kept without the trailing blanks a line may carry.
  std::size_t length = std::strlen(ctx.keyword);
  while (length > 0 && ctx.keyword[length - 1] == ' ') ctx.keyword[--length] = '\0';
}

// The comparison is exact and relies on ascii_set_keyword having cut the trailing blanks. An empty
// keyword asks whether the file has ended.
bool ascii_keyword_is(const ascii_import_ctx& ctx, const char* keyword) {
  return std::strcmp(ctx.keyword, keyword) == 0;
}

void ascii_skip_to(ascii_import_ctx& ctx, const char* keyword, const char* second) {
  char line[ascii_line_width + 1];
  while (ascii_read_line(ctx.file, line) == 0) {
    // The keyword line is used up by the read, so ctx.keyword is the only trace of it and the next
    // read gives the first line of its block.
    if (_scomp(line, keyword) == 0 || (second && _scomp(line, second) == 0)) {
      ascii_set_keyword(ctx, line);
      return;
    }
    if (!ascii_is_unknown_keyword(line)) continue;
    // The current keyword is set by the skip to "HEADER" inside this call, so nothing may set it
    // afterwards.
    if (second) return unknown_keyword_met(ctx, line);
    ascii_log(ctx, 1, nullptr, fmsg("unknown_keyword", trimmed_right(line).c_str(), nullptr), nullptr);
  }
  ascii_set_keyword(ctx, "");
}

void ascii_skip_to_first_header(ascii_import_ctx& ctx) {
  char line[ascii_line_width + 1];
  int unknown = 0;
  std::string first;
  while (ascii_read_line(ctx.file, line) == 0 && _scomp(line, "HEADER") != 0) {
    if (unknown++ == 0) first = trimmed_right(line);
  }
  // After the loop the buffer holds either the "HEADER" line or, at the end of the file, the empty
  // text left by ascii_read_line.
  ascii_set_keyword(ctx, _scomp(line, "HEADER") == 0 ? line : "");
  if (unknown > 0)
    ascii_log(ctx, 1, nullptr, fmsg("unknown_lines", std::to_string(unknown).c_str(), first.c_str(), nullptr),
              nullptr);
}

void ascii_skip_block(ascii_import_ctx& ctx, const char* keyword) {
  char line[ascii_line_width + 1];
  while (ascii_read_line(ctx.file, line) == 0) {
    if (ascii_is_unknown_keyword(line)) return unknown_keyword_met(ctx, line);
    // Further blocks of the same keyword are passed over too: two "SERIAL" blocks in a row go in
    // one call.
    if (ascii_is_keyword(line) && _scomp(line, keyword) != 0) {
      ascii_set_keyword(ctx, line);
      return;
    }
  }
  ascii_set_keyword(ctx, "");
}

// On false the buffer holds no field, and callers go by ctx.keyword: the keyword met, "HEADER"
// after an unknown one, or empty at the end.
bool ascii_next_field_line(ascii_import_ctx& ctx, char* line) {
  if (ascii_read_line(ctx.file, line) != 0) {
    ascii_set_keyword(ctx, "");
    return false;
  }
  if (ascii_is_keyword(line)) {
    ascii_set_keyword(ctx, line);
    return false;
  }
  if (ascii_is_unknown_keyword(line)) {
    unknown_keyword_met(ctx, line);
    return false;
  }
  return true;
}
