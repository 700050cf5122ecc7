// Forms: opening, closing and choosing forms of the current module and
// program, and writing texts into their fields and array elements.
#pragma once

#include <vector>

#include "platform/screen/screen_args.h"

// Opens (and draws) a form; 0 or more when open, negative when there is no
// such form. A faulty form file ends the run with its file and line.
int openform(const char* name);
void closform(const char* name);  // blanks what it showed
void useform(const char* name);   // makes an open form the current one

// putfield(form, field, text, ..., 0).
void putfield_list(const char* form, const std::vector<screen_detail::Arg>& args);
template <class... Args>
void putfield(const char* form, Args... args) {
  putfield_list(form, screen_detail::arg_list(args...));
}

// putarray(form, field, element, text, ..., 0): elements count from 1;
// element 0 is the field's label field ("name_:").
void putarray_list(const char* form, const std::vector<screen_detail::Arg>& args);
template <class... Args>
void putarray(const char* form, Args... args) {
  putarray_list(form, screen_detail::arg_list(args...));
}

// The element range of an array field (1 to its rows; 1 to 1 for a plain
// field); 1 when the open form has the field, else 0 with both 0.
int arraylim(const char* form, const char* field, int* low, int* high);
// Blanks every element of a field.
void clearsub(const char* form, const char* field);
// Sets the display attribute of a field (0 plain, any other value
// highlighted), which the values written into it afterwards take; returns the
// attribute it had. The element argument is not used: the attribute is the
// field's.
int chattr(const char* form, const char* field, int element, int attribute);
// Writes the text into the element (from 1) of the field under the display
// attribute; the field's own attribute stays as it was.
void PutArrayWithAttribute(const char* form, const char* field, int element, int attribute, const char* text);

// The initial value of a field into destination (size bytes with the end
// zero); 1 when the field exists, else 0 with an empty destination.
int getinitval(const char* form, const char* field, char* destination, int size);

// Enquiry of a field of an open form: 1 when the form has it, else 0. The
// pointers (any may be null) receive its number in the form (from 1), line,
// column, width, number of array elements (0 for a plain field), its first
// and last element, and the length of its initial value.
int fieldenq(const char* form, int* number, const char* field, int* line, int* column, int* width,
             int* elements, int* first, int* last, int* initial_length);

// Whether a form of the current module and the program has the field, the
// form open or not: 0 when the form or the field is missing, 2 for a field
// (a form file's fields all take input; 1 would be a display-only field).
int FieldExistence(const char* program, const char* form, const char* field);
