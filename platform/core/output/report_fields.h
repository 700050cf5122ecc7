// The print format of a report form's field and the formatting of a value
// into it. A format is "%" then "y" for a yes/no field, "-" for a value
// aligned left, and the field's width, then "s": "%-10s", "%8s", "%y-3s".
#pragma once

#include <string>

struct PrintField;

// The format of the field: right-aligned fields have no "-".
std::string buildfmt(const PrintField& field);

// The text cut or padded with blanks to the width, aligned as the format
// says (left without a format).
std::string fmtfld(const std::string& text, const std::string& format, int width);

// "Y" and "y" become "Yes", "N" and "n" "No"; any other text stays.
std::string yntran(const std::string& text);

// Whether the format is a yes/no field's.
inline bool format_is_yesno(const std::string& format) {
  return format.size() > 1 && (format[1] == 'y' || format[1] == 'Y');
}
