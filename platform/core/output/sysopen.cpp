// The system log file.
#include "platform/core/output/sysopen.h"

#include <cerrno>
#include <cstring>

#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run_overrides.h"
#include "platform/globals/globals.h"

// Finds, opens and closes the system log in the work directory. Each successful open appends the
// run's override notes before the caller gets the stream; a failed one gives a notice, status code
// -1 and null.
std::string system_log_path() {
  std::string dir = work_directory();
  return dir.empty() ? std::string() : dir + "/system.log";
}

FILE* sysopen() {
  std::string path = system_log_path();
  FILE* stream = path.empty() ? nullptr : topen(path.c_str(), "a", 0);
  if (!stream) {
    const std::string why = path.empty() ? "no work directory" : std::strerror(errno);
    run_notice(("The system log " + path + " cannot be opened (" + why + "): this run's log entries are lost.").c_str());
    *Geterrcode() = -1;  // success leaves the caller's status alone
  }
  write_run_override_notes(stream);
  return stream;
}

int sysclose(FILE* stream) {
  if (!stream) return -1;
  // Must come before fclose, after which the stream pointer may no longer be used.
  print_stream_closing(stream);
  return std::fclose(stream) == 0 ? 0 : -1;
}
