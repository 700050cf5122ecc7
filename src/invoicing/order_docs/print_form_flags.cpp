// The open-print-form flags of the order document runs.
#include "src/invoicing/order_docs/print_form_flags.h"

#include <array>

#include "platform/core/output/print.h"

namespace {

// Keeps one process-wide set of five form flags, which the setters and the test reach through a
// shared range check, so that the closing loop ends only the forms still marked.
std::array<bool, 5>& print_form_flag_slots() {
  static std::array<bool, 5> slots{};
  return slots;
}

bool print_form_flag_slot_valid(int slot) { return slot >= 1 && slot <= 5; }

}  // namespace

void print_form_flags_reset() { print_form_flag_slots().fill(false); }

void print_form_flag_set(int slot) {
  if (print_form_flag_slot_valid(slot)) print_form_flag_slots()[slot - 1] = true;
}

void print_form_flag_clear(int slot) {
  if (print_form_flag_slot_valid(slot)) print_form_flag_slots()[slot - 1] = false;
}

int print_form_flag_test(int slot) {
  return print_form_flag_slot_valid(slot) && print_form_flag_slots()[slot - 1] ? 1 : 0;
}

void print_forms_end(const char* const (&forms)[3]) {
  for (int slot = 1; slot <= 3; ++slot) {
    if (!print_form_flag_test(slot)) continue;
    endprint(forms[slot - 1]);
    // Cleared after its endprint, so that a second call does not end the same form again; slots 4
    // and 5 are left as they are.
    print_form_flag_clear(slot);
  }
}
