// The "INTPHASE" environment switch, read once per run.
#include "src/tax/intphase.h"

#include <cstdlib>

int intphase_check() {
  static const int answer = [] {
    const char* value = std::getenv("INTPHASE");
    return value && std::atoi(value) == 4 ? 0 : -1;
  }();
  return answer;
}
