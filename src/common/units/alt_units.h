// Quantities and factors in up to five units at once, as documents show
// them, and the check of a record's distribution units.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
// Five units with their quantities and decimals.
struct distribution_units {
  char units[5][7];
  double quantities[5];
  char decimals_text[5][2];
  int decimals[5];
};
#pragma pack(pop)
static_assert(offsetof(distribution_units, quantities) == 35);
static_assert(offsetof(distribution_units, decimals_text) == 75);
static_assert(offsetof(distribution_units, decimals) == 85);

// The quantity (in the base unit, of those decimals) in each of the five
// units: the base unit takes it as it is, the others by conversion; a unit
// without a conversion gets 0 and, unless quiet, a log entry.
void qty_in_alt_units(const char* base_unit, double quantity, int decimals, const char* product,
                      distribution_units* units, const char* order_number, int quiet);

// The factor of the base unit to each of five units (and to the second
// unit when given) as "%-20.*f" texts; a unit without a conversion gets 0
// and a log entry. -1, or 0 when a unit is blank or not on file.
int unit_factors(const char* base_unit, const char* second_unit, const char* product,
                 const char (*units)[7], char (*factors)[21], const char* order_number,
                 char* second_factor, int decimals);

// Blanks each unit that is not on file (with a log entry) and gives the
// others their decimals (the override when not blank).
void check_distribution_units(distribution_units* units, const char* decimals_override);
