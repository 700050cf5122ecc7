// Nominal code masks.
#include "src/nominal/nominal_mask.h"
#include "src/common/upper_calls.h"

char* nominal_mask_fill(char* mask, const char* source) {
  if (!mask || !source) return mask;
  while (*source == ' ') ++source;
  for (char* position = mask; *position && *source; ++position) {
    if (*position != '?') continue;
    *position = *source++;
    while (*source == ' ') ++source;
  }
  return mask;
}

namespace {
// The shared libraries fill a line's nominal codes through this call.
[[maybe_unused]] const bool nominal_mask_fill_provided_to_common =
    common_upper_calls().nominal_mask_fill.provide(nominal_mask_fill);
}  // namespace
