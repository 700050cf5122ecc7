// Debug pop-ups: show a value and let the operator stop the program (F1).
// With the flag set the keys 1 to 9 are allowed and the prompt is the
// message "pop_debug_keys" under the title "Debug"; without it the prompt is
// "Debug - F1 stop, !F1 go". Each returns the key that closed the pop-up;
// the shared got-key value is kept.
#pragma once

#include <string>

int debug_pop_text(const char* text, int flag);
int debug_pop_char(const char* name, char value, const char* further, int flag);
// The number at 18 decimals without trailing zeros, one kept after the point.
int debug_pop_double(const char* name, double value, const char* further, int flag);
// "errcode = N (NAME)" of the shared status code.
int debug_pop_errcode(const char* further, int flag);
// TRUE for -1, FALSE for 0, else "Invalid value : N".
int debug_pop_bool(const char* name, int value, const char* further, int flag);
// The text between > and < so its ends show.
int debug_pop_string(const char* name, const char* text, const char* further, int flag);
int debug_pop_date(const char* name, long day, const char* further, int flag);
int debug_pop_long(const char* name, long value, const char* further, int flag);

// The text debug_pop_double shows for a number.
std::string debug_double_text(double value);
// The line debug_pop_errcode shows for a status code: NOERROR for 0 and
// above, the names of the five known codes, ERROR for any other.
std::string debug_errcode_text(int status);
