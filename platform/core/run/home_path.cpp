/*
 * Tries two environment variables in turn; an empty one counts as unset.
 */
#include "platform/core/run/home_path.h"

#include <cstdlib>
#include <initializer_list>

const char* HomePath() {
  for (const char* name : {"VIVARUZIV", "PALINDRIX"}) {
    const char* home = std::getenv(name);
    if (home && *home) return home;
  }
  return "";
}
