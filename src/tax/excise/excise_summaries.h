// The per-document summaries of excise by code and of packages by type.
#pragma once

#include <cstdint>

inline constexpr int summary_slots = 4;
inline constexpr char free_slot_mark = '}';

// Excise by code: the code, a first amount stored when its slot is taken
// and two amounts summed over the lines.
struct excise_summary_slot {
  char code[4] = {free_slot_mark};
  double first = 0;
  double second = 0;
  double third = 0;
};
struct excise_summary {
  excise_summary_slot slots[summary_slots];
};

// Packages by type (a narrative code of type "019") with its description.
struct package_summary_slot {
  char type[11] = {free_slot_mark};
  char description[61] = {};
  std::int32_t count = 0;
};
struct package_summary {
  package_summary_slot slots[summary_slots];
};

// Adds the amounts to the code's slot, taking the first free slot for a new
// code; when all slots hold other codes, slot 0 takes them.
void excise_totals_add(excise_summary* summary, const char* code, double second, double first,
                       double third);
// Adds the count to the package type's slot, likewise.
void code_count_add(package_summary* summary, const char* type, int count);
// The packages of size needed for the quantity, rounded up; 0 for size 0.
int units_needed(double size, double quantity);
