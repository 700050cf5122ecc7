// Amounts written in words by the number rules of a language file, laid
// out over up to ten print lines whose widths the print form gives.
#pragma once

#include <cstddef>

inline constexpr int amount_word_lines = 10;
inline constexpr int amount_word_line_size = 101;  // 100 characters and the end byte

// A row of a language file "<code>lang.m" (at most four characters of the
// code) in the master data directory: a number rule, or, when the number
// text starts with W, w, D, d, S or s, a special word.
#pragma pack(push, 1)
struct lang_row {
  char number[8];          // key 1: the rule's value
  char multiplier[2];      // "Y": a multiplier rule
  char count_op1[2];       // "<", "=", ">", "X"/"x" or blank
  char count_op2[2];
  char count_operand1[8];
  char count_operand2[8];
  char divisor_offset[8];
  char word[51];           // the main word, or the special word
  char remainder_op1[2];
  char remainder_op2[2];
  char remainder_operand1[8];
  char remainder_operand2[8];
  char remainder_offset[8];
  char joining_word[51];
};
#pragma pack(pop)
static_assert(sizeof(lang_row) == 168);
static_assert(offsetof(lang_row, word) == 38);
static_assert(offsetof(lang_row, remainder_op1) == 89);
static_assert(offsetof(lang_row, remainder_offset) == 109);
static_assert(offsetof(lang_row, joining_word) == 117);

// The path of a language's file: the master data directory and "%.4s"
// of the code (blank: "LOC") followed by "lang.m".
void language_file_path(char* path, std::size_t size, const char* language);

// Fills the ten lines with the amount text (a formatted number; its sign is
// ignored) in words of the language (blank: "LOC"), on the lines whose
// fields "line1" to "line10" the print form has, from the start line when
// system key "LEGALPAPER" is "INDIA", else from line 1. A missing or empty
// language file, or words that do not fit, turn every line into 100 stars.
void amount_in_words(char lines[][amount_word_line_size], const char* language, const char* amount_text,
                     const char* print_form, int start_line);
