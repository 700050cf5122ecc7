// The cheque-language codes (cheqlan.m): validation, descriptions and a
// look-up window.
#pragma once

#include <cstddef>

inline constexpr int cheqlan_file = 1025;

#pragma pack(push, 1)
struct cheqlan_rec {
  char code[4];  // key 1: the language code, 3 characters
  char rest[41];
};
#pragma pack(pop)
static_assert(sizeof(cheqlan_rec) == 45);

// The text of a code: the first 40 characters of message
// "cheque_lang_desc_<code>"; empty for a blank code. Static buffer.
const char* cheque_lang_desc(const char* code);
// The data layer's row check of the code in cheqlan.m (missing-row and
// blank-key options as FileGetRow takes them): 1 found, else 0.
int cheque_lang_valid(const char* code, int missing_option, int blank_option);
// The look-up window over cheqlan.m; on F9 the chosen row is read again into
// the row buffer and its code copied to the code buffer (4 bytes). 1 when
// chosen; 0 when left, or when the chosen row cannot be read again (the
// function and got keys then say 1).
int cheque_lang_browse(char* code, cheqlan_rec* row);
