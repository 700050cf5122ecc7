// The browse filter that shows each pick list once.
#include "src/despatch/pick_by_list/pick_list_distinct.h"

#include <cstring>

namespace {

char last_shown[7] = "";

}  // namespace

int pick_list_distinct(char* row) {
  if (std::strncmp(row, last_shown, 6) == 0 && last_shown[0] != '\0') return 0;
  std::memcpy(last_shown, row, 6);
  last_shown[6] = '\0';
  return 1;
}

void pick_list_distinct_reset() { last_shown[0] = '\0'; }
