// The line level of the ASCII despatch file.
#include "src/despatch/ascii_file/ascii_lines.h"

#include <cstdio>
#include <cstring>

#include "platform/core/strings.h"
#include "src/despatch/confirmation/ascii_import_context.h"

int ascii_read_line(FILE* file, char* line) {
  for (;;) {
    if (!file || !std::fgets(line, ascii_line_width + 1, file)) {
      line[0] = '\0';
      return -1;
    }
    std::size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') {
      line[--length] = '\0';
      // A file written with CR LF line ends: the CR belongs to the line end.
      if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
    }
    if (_scomp(line, "") != 0 && line[0] != '#') return 0;
  }
}

int ascii_is_keyword(const char* line) {
  for (const char* keyword : {"HEADER", "DETAIL", "SERIAL", "BATCH", "COMPONENT"})
    if (_scomp(line, keyword) == 0) return 1;
  return 0;
}

void ascii_split_field(const char* line, char* name, char* value) {
  const std::size_t length = std::strlen(line);
  std::size_t name_length = length < ascii_name_width ? length : ascii_name_width;
  std::memcpy(name, line, name_length);
  while (name_length > 0 && name[name_length - 1] == ' ') --name_length;
  name[name_length] = '\0';
  const std::size_t value_start = ascii_name_width + 1;
  std::size_t value_length = length > value_start ? length - value_start : 0;
  if (value_length > ascii_value_width) value_length = ascii_value_width;
  std::memcpy(value, line + (length > value_start ? value_start : length), value_length);
  value[value_length] = '\0';
}

void ascii_set_keyword(ascii_import_ctx& ctx, const char* keyword) {
  std::snprintf(ctx.keyword, sizeof ctx.keyword, "%s", keyword);
  // Keywords are kept without the trailing blanks a line may carry.
  std::size_t length = std::strlen(ctx.keyword);
  while (length > 0 && ctx.keyword[length - 1] == ' ') ctx.keyword[--length] = '\0';
}

bool ascii_keyword_is(const ascii_import_ctx& ctx, const char* keyword) {
  return std::strcmp(ctx.keyword, keyword) == 0;
}

void ascii_skip_to(ascii_import_ctx& ctx, const char* keyword, const char* second) {
  char line[ascii_line_width + 1];
  while (ascii_read_line(ctx.file, line) == 0) {
    if (_scomp(line, keyword) == 0 || (second && _scomp(line, second) == 0)) {
      ascii_set_keyword(ctx, line);
      return;
    }
  }
  ascii_set_keyword(ctx, "");
}

void ascii_skip_block(ascii_import_ctx& ctx, const char* keyword) {
  char line[ascii_line_width + 1];
  while (ascii_read_line(ctx.file, line) == 0) {
    if (ascii_is_keyword(line) && _scomp(line, keyword) != 0) {
      ascii_set_keyword(ctx, line);
      return;
    }
  }
  ascii_set_keyword(ctx, "");
}

bool ascii_next_field_line(ascii_import_ctx& ctx, char* line) {
  if (ascii_read_line(ctx.file, line) != 0) {
    ascii_set_keyword(ctx, "");
    return false;
  }
  if (ascii_is_keyword(line)) {
    ascii_set_keyword(ctx, line);
    return false;
  }
  return true;
}
