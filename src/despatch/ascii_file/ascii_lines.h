// The line level of the ASCII despatch file: comment-free lines of at most
// 80 characters, keyword lines, field lines split into name and value, and
// the skips from block to block.
#pragma once

#include <cstddef>
#include <cstdio>

struct ascii_import_ctx;

inline constexpr int ascii_line_width = 80;
inline constexpr int ascii_name_width = 18;
inline constexpr int ascii_value_width = 60;

// The next line that is not a comment (empty, or "#" first) into the buffer
// of ascii_line_width + 1 bytes; a longer line comes back in pieces. -1 at
// the end of the file (or when it cannot be read further), else 0.
int ascii_read_line(FILE* file, char* line);

// 1 when the line is one of "HEADER", "DETAIL", "SERIAL", "BATCH", "COMPONENT".
int ascii_is_keyword(const char* line);

// 1 when the line stands where a keyword would but is none of the five: a
// single word of at most 18 characters that is one of them in other case
// ("Detail") or is written in capitals ("HEADR"). Field names are lower case,
// so such a line is never a field.
int ascii_is_unknown_keyword(const char* line);

// The name from columns 1-18 without trailing spaces (19 bytes) and the value
// of the 60 characters from column 20 on, as they stand (61 bytes).
void ascii_split_field(const char* line, char* name, char* value);

// Whether a field's value fits its width: nothing but blanks after it, so
// that cutting the value to the width loses nothing of it.
bool ascii_value_fits(const char* value, std::size_t width);

// Reads lines up to one equal to the keyword or the second keyword (may be
// null), or the end of the file; the keyword met, or empty, becomes current.
// An unknown keyword met is logged (level 1); inside an order (a second
// keyword given) it ends the order: the skip goes on to the next "HEADER".
void ascii_skip_to(ascii_import_ctx& ctx, const char* keyword, const char* second);

// Reads lines up to the file's first "HEADER", or the end. Lines before it
// that are not comments are not understood: logged once (level 1) with their
// count and the first of them.
void ascii_skip_to_first_header(ascii_import_ctx& ctx);

// Reads lines up to a keyword line other than the keyword, or the end; the
// keyword met, or empty, becomes current. An unknown keyword ends the order
// as in ascii_skip_to.
void ascii_skip_block(ascii_import_ctx& ctx, const char* keyword);

// Sets the current keyword (empty for none).
void ascii_set_keyword(ascii_import_ctx& ctx, const char* keyword);

// True when the current keyword is the one given.
bool ascii_keyword_is(const ascii_import_ctx& ctx, const char* keyword);

// Reads the field lines of a block up to the next keyword or the end, hands
// each to the parser (name, value) until one is refused (-1 accepted, 0
// refused) and makes the stopping keyword current. True when none was refused.
template <class Parser>
bool ascii_read_fields(ascii_import_ctx& ctx, Parser parse);

// The keyword-free reading step of ascii_read_fields: the next line into the
// buffer; false at a keyword line (made current) or at the end (empty). An
// unknown keyword ends the block and the order: it is logged and the file is
// read on to the next "HEADER".
bool ascii_next_field_line(ascii_import_ctx& ctx, char* line);

template <class Parser>
bool ascii_read_fields(ascii_import_ctx& ctx, Parser parse) {
  char line[ascii_line_width + 1];
  bool accepted = true;
  while (ascii_next_field_line(ctx, line)) {
    if (!accepted) continue;
    char name[ascii_name_width + 1];
    char value[ascii_value_width + 1];
    ascii_split_field(line, name, value);
    accepted = parse(name, value) == -1;
  }
  return accepted;
}
