// Text routines of the core library: key-order comparison, the highest
// collating character, and the bounded copy, join, case and blank helpers
// whose results callers often place in the scratch texts (Get_str, Get_st2),
// and the fixed-width fields of packed rows read as strings.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// 0 when the texts are equal with trailing blanks ignored (a blank text equals
// the empty text), else -1 or 1: unsigned bytewise, the shorter text read as
// padded with blanks, which is the order of the tables' keys. Null is empty.
int _scomp(const char* a, const char* b);

// The highest collating character (byte 0xFF) and a text of n of them: the
// open upper end of a key range. n below 1 gives one character; n is capped
// at 400. The result lives in a ring of the library's buffers.
char GetHighCharVal();
char* HighChar(int n);

// Copies at most length characters from position start (counting from 1) of
// the source into the destination of size bytes, stopping at a zero byte met
// inside that range; the destination always ends with a zero byte.
char* s_cpsubstr(char* dest, const char* src, int start, int length, int size);
// The same for a destination known to hold length + 1 bytes.
char* _cpsubstr(char* dest, const char* src, int start, int length);

// Joins count texts (null counts as empty) into the destination of size bytes,
// cut to fit. The destination may be one of the texts.
char* s_joinstr_list(char* dest, int size, int count, std::span<const char* const> texts);
template <class... Texts>
char* s_joinstr(char* dest, int size, int count, Texts... texts) {
  const char* list[] = {static_cast<const char*>(texts)..., nullptr};
  return s_joinstr_list(dest, size, count, std::span<const char* const>(list, sizeof...(texts)));
}

// Drops trailing blanks in place; _rspace is the same for display texts.
char* s_rspace(char* text);
char* _rspace(char* text);
// Strips leading and trailing blanks in place.
char* strip(char* text);
// Length without trailing blanks.
int clplen(const char* text);
// True when the text holds nothing but blanks; a null or empty text is
// blank. With a width, only the field's first `width` characters count (up
// to its end byte), as in a packed row.
bool blank(const char* text);
bool blank(const char* text, std::size_t width);
bool blank(std::string_view text);
// Copies without trailing blanks, or without leading blanks; a null text is
// empty.
std::string trimmed_right(std::string_view text);
std::string trimmed_right(const char* text);
std::string trimmed_left(std::string_view text);
// A text field of a packed row (width bytes, ended by a zero byte unless it
// fills them): its characters without trailing blanks; a null field is empty.
std::string field_text(const char* field, std::size_t width);
// Pads with blanks (or cuts) to exactly width characters, in place; the text
// must hold width + 1 bytes.
char* strpad(char* text, int width);

// Upper- and lower-cased copies of the source into the destination of size
// bytes (destination and source may be the same).
char* s_upcase(char* dest, const char* src, int size);
char* s_lowcase(char* dest, const char* src, int size);
// One character upper- or lower-cased (any byte value).
inline char char_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char char_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The fill text repeated to n characters (at most 241) in the scratch text
// Get_str; n below 1 or an empty fill gives an empty text.
char* s_repeat(const char* fill, int n);

// A composite key: each value cut or padded with blanks to its column width,
// one after another, in the destination of size bytes.
struct KeyPart {
  const char* value;
  int width;
};
char* comppad(char* dest, int size, std::span<const KeyPart> parts);
