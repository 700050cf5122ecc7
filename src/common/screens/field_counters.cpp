// Binding the next field of a print list or a form by a running count.
#include "src/common/screens/field_counters.h"

#include "platform/core/output/print.h"
#include "platform/screen/field_input.h"

int add_usefield(int* counter, const char* field, int subscript, const char* value, const char* type) {
  usefield(++*counter, field, subscript, value, type);
  return *counter;
}

int add_access_field(int* counter, const char* field, int occurrence, char* variable, const char* format) {
  AccessScreen(bindkind::display, nullptr, nullptr, ++*counter, field, occurrence, variable, format, 0, 0);
  return *counter;
}
