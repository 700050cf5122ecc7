// Allocation and on-order diagnostics files "diagnost" and "onodiag".
#include "src/stock/updates/alloc_diagnostics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/run/file_policy.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Appends one fixed-layout text line for each reported quantity change, to one of two files that
// share the same line builder. The switches and the logging are separate: the log functions write
// whenever they are called, so a caller has to ask the matching switch first. A switch is on only
// for the exact text "YES"; an unset variable or "yes" leaves it off.
bool environment_yes(const char* name) {
  const char* value = std::getenv(name);
  return value && std::strcmp(value, "YES") == 0;
}

int diagnostic_line(const char* file, const stock_rec* stock, const char* source, const char* program, int event,
                    int absolute, double before, double second) {
  // Refreshes the shared date and time buffers that the line prints below.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  // With before 10 and second -12, a change gives -2 and the mark "E"; as an absolute figure,
  // second is itself the result.
  const double result = absolute ? second : before + second;
  char line[256];
  // The stock key is taken as the first 22 bytes of the row, so the key fields must stay at its
  // start. The precisions cap the text fields.
  const int length = std::snprintf(line, sizeof line, "%1.1s %22.22s %-8.8s %-5.5s %25.18f %25.18f %3.3s %10.10s %20.20s %2d\n",
                                   result < 0 ? "E" : "=", reinterpret_cast<const char*>(stock), Getsysdate(),
                                   Getsystime(), before, second, absolute ? "Ass" : "Mod", source ? source : "",
                                   program ? program : "", event);
  // A fixed name in the run directory, never a path from outside; made by
  // the file policy, never through a planted link.
  const int fd = file_policy::open_or_create(file, O_WRONLY | O_APPEND);
  if (fd < 0) return -1;
  // The line goes out in a single append, and a short write counts as a failure.
  const bool written = length > 0 && ::write(fd, line, static_cast<size_t>(length)) == length;
  // close comes first in the condition so that the descriptor is released even when the write
  // failed.
  return ::close(fd) == 0 && written ? 0 : -1;
}

}  // namespace

int AllocDiagOn() {
  static const int on = environment_yes("ALLOC_DIAG") ? 1 : 0;
  return on;
}

int OnOrderDiagOn() {
  static const int on = environment_yes("ONO_DIAG") ? 1 : 0;
  return on;
}

int AllocDiagLog(const stock_rec* stock, const char* source, const char* program, int event, int absolute,
                 double before, double second) {
  return diagnostic_line("diagnost", stock, source, program, event, absolute, before, second);
}

int OnOrderDiagLog(const stock_rec* stock, const char* source, const char* program, int event, int absolute,
                   double before, double second) {
  return diagnostic_line("onodiag", stock, source, program, event, absolute, before, second);
}
