// Formatting a code into hyphen-separated segments by a segment pattern.
#pragma once

// The longest formatted code, and the longest pattern text, taken.
inline constexpr int hyphenated_code_limit = 49;
inline constexpr int segment_pattern_limit = 31;

// Removes every hyphen and blank from the code (in place) and writes it into
// out (at least 50 bytes) with a hyphen after each segment but the last. The
// pattern is a list of int lengths ended by 0, or with pattern type "S" a
// text of one-digit lengths joined by hyphens ("3-2-4"). 0 when the whole
// code fitted into the segments; 1 when characters were left over, or (out
// then empty) when the pattern text is longer than 31 characters or the
// formatted code would be longer than 49.
int hyphenate_code(char* out, char* code, const void* pattern, const char* pattern_type);
