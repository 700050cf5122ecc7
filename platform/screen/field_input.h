// Keyboard input of form fields: getfield and getarray over lists of fields,
// and the bound-field calls (AccessScreen with newget, get, enewget, newput).
// Values are checked against their formats as they are entered; the key that
// ends the input goes into the function-key and got-key values.
#pragma once

#include <vector>

#include "platform/screen/screen_args.h"

// getfield(form, start field from 1, first-call flag, field, buffer, format, ..., 0).
// With the flag 0 the input resumes at the current field number.
int getfield_list(const char* form, int start, int first, const std::vector<screen_detail::Arg>& args);
template <class... Args>
int getfield(const char* form, int start, int first, Args... args) {
  return getfield_list(form, start, first, screen_detail::arg_list(args...));
}

// getarray(form, mode 1 or 2 (continued), start, name, row, buffer, format, ..., 0).
int getarray_list(const char* form, int mode, int start, const std::vector<screen_detail::Arg>& args);
template <class... Args>
int getarray(const char* form, int mode, int start, Args... args) {
  return getarray_list(form, mode, start, screen_detail::arg_list(args...));
}

// A check routine of a bound field: 1 accepts the value, 0 keeps the cursor there.
using FieldCheck = int (*)(void* data);

namespace bindkind {
constexpr int input = 0;
constexpr int display = 6;
constexpr int checked = 7;
}  // namespace bindkind

// Binds field number n (from 1) of the current form to a buffer.
int AccessScreen(int kind, FieldCheck check, void* data, int field_no, const char* field, int occurrence,
                 char* buffer, const char* format, int, int);
int newget(int count, int start, int first);
int get(int count, int start, int first);
int enewget(int, int count, int start, int first, int);
void newput(int count);

// The number of a field (and array occurrence) in the current input list, 0 when absent.
int getfieldno(const char* field, int occurrence);
// Prints the block of the print forms in use with the texts of bound fields
// 1 to count (a field bound with an occurrence prints as that element of an
// array field), so that one binding list serves a screen and its print. The
// print status, as print_block gives it.
int printbound(const char* block, int count);
