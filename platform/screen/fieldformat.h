// Field formats ("S10", "U3", "L1", "Y1", "D8", "N6.0", "N8.", "M10.", a
// leading "-" for shown only) and the check of an entered value.
#pragma once

#include <string>

struct FieldFormat {
  char kind = 'S';      // S text, U upper case, L letters, Y yes/no, D date, N number, M money
  int width = 0;        // characters
  int decimals = 0;     // N and M
  bool display_only = false;
};

// False when the text is no format.
bool parse_field_format(const char* text, FieldFormat& format);

// What typing a character makes of it (upper case for U and Y).
char typed_character(const FieldFormat& format, char c);

// Checks an entered value. On refusal gives the message (already filled) to show.
bool check_field_value(const FieldFormat& format, const std::string& value, std::string& message);

// Whether "dd/mm/yy" names a real day (two-digit years 00-49 are 20xx).
bool valid_date_text(const std::string& text);
