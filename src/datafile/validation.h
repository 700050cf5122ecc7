// Validation of form input: each validator reports a refused value through
// the message key made of its failure key cut to 18 characters and "_p"
// (with the field's caption) or "_n" (no field name).
#pragma once

namespace validflag {
constexpr int silent = 1;       // refuse without a message
constexpr int blank_ok = 2;     // an empty value is valid
constexpr int press_list = 0x40;  // show the field text and "press_label" instead
}  // namespace validflag

// Reports a refused field (see validflag); when field_no is given it
// receives the form's number of the focus field, or of the field itself
// when the focus name is empty, so the caller can put the cursor back.
void report_invalid_field(const char* message_key, const char* field, const char* focus,
                          int* field_no, int flags);

// Y, y, N or n (upper-cased in place when valid); key "invalid_yes".
int valid_yes(char* text, const char* field, const char* focus, int* field_no, int flags);
// A day number above 0; key "invalid_date".
int valid_date(long day, const char* field, const char* focus, int* field_no, int flags);
// The to text is blank or the from text is not after it; key "invalid_range".
int valid_range(const char* from, const char* to, const char* field, const char* focus,
                int* field_no, int flags);
// The to day is 0 or not before the from day; key "invalid_date_range".
int valid_date_range(long from, long to, const char* field, const char* focus, int* field_no,
                     int flags);
