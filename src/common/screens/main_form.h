// Opening a program's main form, and whether a form defines a field.
#pragma once

// 1 when the open form has the field, else 0.
int field_exists(const char* form, const char* field);

// Makes the application and program current; unless the screen is kept,
// refreshes the date and time, blanks the screen and draws the header with
// the version tag; then opens form "main" (its result in the status code).
void open_main_form(const char* application, const char* program, int keep_screen,
                    const char* version_tag);
