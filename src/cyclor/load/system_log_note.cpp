// Notes on the system log and the standard error stream.
#include "src/cyclor/load/system_log_note.h"

#include <cstdio>

#include "platform/core/output/sysopen.h"

void system_log_note(const char* text) {
  if (FILE* log = sysopen()) {
    std::fprintf(log, "%s\n", text);
    sysclose(log);
  }
  std::fprintf(stderr, "%s\n", text);
}
