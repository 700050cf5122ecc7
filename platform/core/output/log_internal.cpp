// Internal-error reports to standard error.
#include "platform/core/output/log_internal.h"

#include <cstdio>

#include "platform/core/run/appstate.h"

// Prints an internal error to standard error under the name getprog gives, then returns to the
// caller; null texts print as "?" because %s needs a string.
void badcase(const char* routine) {
  std::fprintf(stderr, "%s: internal error: unexpected case in %s\n", getprog(),
               routine ? routine : "?");
}

void s_badcase(const char* source_file, int line, const char* routine) {
  std::fprintf(stderr, "%s: internal error: unexpected case in %s (%s:%d)\n", getprog(),
               routine ? routine : "?", source_file ? source_file : "?", line);
}
