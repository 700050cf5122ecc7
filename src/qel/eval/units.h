// Unit values: the stock units with their decimals and conversions, read
// from the dictionary's unit tables once a run.
#pragma once

#include <cstdint>

namespace qel {

struct unit_conversion {
  const char* target = nullptr;   // interned
  char conversion_class = ' ';    // blank: the ordinary conversions
  char op = '*';                  // "*" multiplies, "/" divides, "R" factor / quantity
  double factor = 0;
  unit_conversion* next = nullptr;
};

struct unit_entry {
  const char* code = nullptr;     // interned
  char* description = nullptr;
  char* long_description = nullptr;
  std::int16_t decimals = -1;
  bool not_found = true;
  unit_conversion* conversions = nullptr;  // in the reverse of the table's order
  unit_entry* next = nullptr;
};

// The unit of an interned code, or null for no code, a code of more than
// six characters or a unit the unit table does not hold.
unit_entry* qel_unit_lookup(const char* code);

}  // namespace qel
