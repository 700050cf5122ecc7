// Report-language values converted from texts.
#include "platform/core/qel_values.h"

#include "platform/core/dates.h"
#include "platform/core/numbers.h"

namespace {

// Converts a text to a report value by its type code: text types keep it as it is, date types
// store the day number from valdat, and the others are read as numbers by numchk.
bool text_type(int type) {
  return type == 1 || type == 2 || type == 4 || type == 10;
}

bool date_type(int type) { return type == 7 || type == 8 || (type >= 53 && type <= 57); }

}  // namespace

int strtoqelval(const char* text, int type, qelval* value) {
  *value = qelval{};
  value->type = type;
  const char* given = text ? text : "";
  if (text_type(type)) {
    value->is_text = true;
    value->text = given;
    return 0;
  }
  if (date_type(type)) {
    const long day = valdat(given);
    // A negative day means the date was refused; value then keeps its type with number still
    // cleared.
    if (day < 0) return -1;
    value->number = static_cast<double>(day);
    return 0;
  }
  return numchk(given, &value->number, -1) == 0 ? 0 : -1;
}
