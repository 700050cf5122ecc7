// Vehicle types: checking, describing and looking up the codes of narrative
// type "073".
#include "src/release/transport/vehicle_types.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/pricing/nominal/narratives.h"

// Answers for vehicle type codes from the narratives: one routine checks and describes a code
// already entered, the other lets the operator pick one and hands back code and description
// together.
int vehicle_type_desc(const char* code, char* description) {
  if (blank_text(code, 10)) {
    description[0] = '\0';
    return -1;
  }
  if (!narrative_check(vehicle_narrative_type, code, 0, 0)) {
    *Geterrcode() = dbstatus::missing;
    return 0;
  }
  std::snprintf(description, 31, "%-30.30s", narrative_description(vehicle_narrative_type, code));
  return 1;
}

int vehicle_type_lookup(const char* narrative_type, char* code, char* description) {
  char chosen[11];
  char chosen_description[61] = "";
  // The window works on a copy, so the caller's code and description stay as they were when
  // nothing is chosen.
  std::snprintf(chosen, sizeof chosen, "%.10s", code);
  if (!narrative_pick(narrative_type, chosen, chosen_description)) return 0;
  std::snprintf(code, 11, "%s", chosen);
  std::snprintf(description, 31, "%-30.30s", chosen_description);
  return 1;
}
