// The per-document summaries of excise by code and of packages by type.
#include "src/tax/excise/excise_summaries.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "src/common/general_text.h"

#include "src/tax/excise/excise_codes.h"

namespace {

// The slot holding the key, else the first free one (taken set), else
// slot 0 (its key unchanged).
template <typename Slot, std::size_t N>
Slot& slot_for(Slot (&slots)[summary_slots], char (Slot::*key)[N], const char* wanted, bool* taken) {
  *taken = false;
  // Padded to the key width, so that "A" finds the slot stored as "A" and two blanks.
  const std::string padded = fit_text(wanted, int(N - 1));
  // All slots are searched for the key before a free one is taken; otherwise one code could hold
  // two slots.
  for (Slot& slot : slots)
    if ((slot.*key)[0] != free_slot_mark && padded.compare(0, N - 1, slot.*key, N - 1) == 0) return slot;
  for (Slot& slot : slots)
    if ((slot.*key)[0] == free_slot_mark) {
      // Writing the key replaces the free mark in its first byte, which is what makes the slot
      // taken.
      std::snprintf(slot.*key, N, "%s", padded.c_str());
      *taken = true;
      return slot;
    }
  return slots[0];
}

}  // namespace

// Mind the parameter order: second comes before first. The first amount is stored only when the
// slot is taken, and later calls for that code do not change it.
void excise_totals_add(excise_summary* summary, const char* code, double second, double first,
                       double third) {
  bool taken;
  excise_summary_slot& slot = slot_for(summary->slots, &excise_summary_slot::code, code, &taken);
  if (taken) slot.first = first;
  slot.second += second;
  slot.third += third;
}

void code_count_add(package_summary* summary, const char* type, int count) {
  bool taken;
  package_summary_slot& slot = slot_for(summary->slots, &package_summary_slot::type, type, &taken);
  // The description is looked up once, when the slot is taken.
  if (taken) std::snprintf(slot.description, sizeof slot.description, "%s", package_type_desc(type));
  slot.count += count;
}

// Size 10 and quantity 25 give 2.5, so 3 packages. Size 0 is answered first to avoid dividing by
// it.
int units_needed(double size, double quantity) {
  if (size == 0) return 0;
  return static_cast<int>(std::ceil(quantity / size));
}
