// The nominal ledger's target company.
#include "src/nominal/target_company.h"

#include <cstdio>

namespace {
char target[9];
// Kept apart from target, so a blank company set with action 1 still counts as held and answers
// -1, not 0.
bool held = false;
}  // namespace

int nl_target_company(char* company, int action) {
  if (action == 1) {
    std::snprintf(target, sizeof target, "%.8s", company);
    held = true;
    return -1;
  }
  if (action == 2) {
    target[0] = '\0';
    held = false;
    return -1;
  }
  if (!held) return 0;
  std::snprintf(company, sizeof target, "%s", target);
  return -1;
}
