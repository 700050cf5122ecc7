// The quantity fields the unit windows share.
#include "src/discounts/units/unit_window_fields.h"

#include <cstdio>

#include "platform/core/values/numbers.h"
#include "platform/screen/popups.h"

// Formats quantities for the unit windows, left-aligned and blank-padded to 20 characters, and
// checks typed ones.
std::string unit_quantity_text(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%-20.*f", decimals, value);
  return text;
}

std::string unit_entry_format(int decimals) { return "N20." + std::to_string(decimals); }

// A negative number is refused after *value has received it, so use the value only on true.
bool unit_typed_quantity(const char* text, int decimals, double* value) {
  if (numchk(text, value, decimals) == 0 && *value >= 0) return true;
  fpopmsg("bad_quantity", 0);
  return false;
}
