// Nominal code masks.
#include "src/nominal/nominal_mask.h"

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
