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
// -1 when invalid. On 0 and n the code is rewritten with its hyphens; width
// is the number of characters the caller's text holds (without its
// terminator), and a code whose hyphens would not fit is invalid and left
// as it was.
int code_structure_check(char* code, const int lengths[kCodeSegments], int width);

// Writes the bare code into out (room for 21 bytes) with a hyphen before
// the character that starts each further segment; none at the end.
void code_hyphens_insert(const int lengths[kCodeSegments], char* out, const char* bare);

// The check with extra characters allowed besides letters, digits and
// hyphens, the longest code accepted (without trailing blanks) and the
// width of the caller's text; the answers of code_structure_check.
int segmented_code_format(char* code, const int lengths[kCodeSegments], const char* extra_chars,
                          int max_length, int width);
