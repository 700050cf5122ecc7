// Adapting to the forms and definitions that are installed: a field bound
// only where the form has it, an optional print field, a definition row.
#pragma once

// Adds the field to the print field list whatever the form holds; 1 when
// the form of the current program has it as an input field, else 0.
int use_field_if_exists(int field_no, const char* field, int occurrence, const char* value, const char* type,
                        const char* form);
// -1 when the print form has the field, else 0; the enquiry's answer is
// left in the status code.
int print_field_exists(const char* print_form, const char* field);
// 1 when the table "<prefix>fm<suffix>.m" (11 characters at most) of the
// master data directory holds the row of the two numbers, else 0 (also
// when the table cannot be opened).
int definition_row_exists(const char* prefix, const char* suffix, int first, int second);
