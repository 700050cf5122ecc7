// Segmented code structures: a structure text such as "3-2-4" gives up to
// five segment lengths; a typed code is checked against them and gets its
// hyphens put back at the segment boundaries.
#pragma once

constexpr int kCodeSegments = 5;

// Sets the five lengths from the structure text (at most 31 characters are
// taken, characters 1 to 30 scanned). Segments after the fifth are ignored.
// The length of the last segment stored, 0 when none.
int code_structure_parse(const char* structure, int lengths[kCodeSegments]);

// Checks a typed code (shorter than 17 characters once trailing blanks are
// gone; letters, digits and hyphens). 0 when it fills the whole structure,
// n (1 to 4) when it fills exactly the first n segments of a longer one,
// -1 when invalid. On 0 and n the code is rewritten with its hyphens, so the
// caller's text needs room for 21 bytes.
int code_structure_check(char* code, const int lengths[kCodeSegments]);

// Writes the bare code into out (room for 21 bytes) with a hyphen before
// the character that starts each further segment; none at the end.
void code_hyphens_insert(const int lengths[kCodeSegments], char* out, const char* bare);

// The check with extra characters allowed besides letters, digits and
// hyphens, and the longest code accepted (without trailing blanks); the
// answers of code_structure_check.
int segmented_code_format(char* code, const int lengths[kCodeSegments], const char* extra_chars,
                          int max_length);
