// Binding the next field of a print list or a form by a running count.
#pragma once

// Adds one to the counter and names field number counter of the print
// list (usefield) with the value. The new count.
int add_usefield(int* counter, const char* field, int subscript, const char* value, const char* type);
// Adds one to the counter and binds field number counter of the form to
// the variable for display (AccessScreen kind 6, no check). The new count.
int add_access_field(int* counter, const char* field, int occurrence, char* variable, const char* format);
