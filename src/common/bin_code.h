// Stock bin codes checked against the bin format, with a trailing check
// letter.
#pragma once

inline constexpr int bin_code_length = 11;

// The format's placeholders stand, in the order given, for a letter, a
// digit, a letter or digit, and the check letter; any other format
// character must stand in the code unchanged. The code (at most 11
// characters are taken) one character shorter than the format gets the
// check placeholder appended. Verifying, the code must carry the check
// letter; otherwise the placeholder or the letter is accepted and the letter
// put in. 0 valid (the completed code written back), 1 a wrong check
// letter, 2 the code does not fit the format (or would be longer than 11
// characters). An empty format accepts any code.
int bin_code_check(const char* format, const char* placeholders, char* code, int verify);

// The check letter of the characters from start up to end: "A" plus the sum
// of each character's position (from 1) times its code, modulo 26.
char bin_check_letter(const char* start, const char* end);
