// The run's log file: opened on the first line, kept open for the run.
#include "platform/core/output/printlog.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"

namespace {


// Builds one time-stamped line from a null-ended list of texts and appends it to a per-process log
// file that a static object keeps open, falling back to standard error.
struct RunLog {
  std::string path;
  FILE* stream = nullptr;
};

RunLog& run_log() {
  static RunLog log;
  return log;
}

FILE* log_stream() {
  RunLog& log = run_log();
  // While the stream is null, because the directory was empty or the opening failed, a later call
  // tries again.
  if (log.stream) return log.stream;
  std::string dir = work_directory();
  if (dir.empty()) return nullptr;
  log.path = dir + "/" + file_name_part(getprog()) + "." + std::to_string(::getpid()) + ".log";
  log.stream = topen(log.path.c_str(), "a", 0);
  return log.stream;
}

std::string time_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
  return text;
}

}  // namespace

int printlog_list(const char* const* texts) {
  std::string line = time_stamp();
  for (; texts && *texts; ++texts) {
    line += ' ';
    line += *texts;
  }
  line += '\n';
  FILE* out = log_stream();
  // Flushing here makes a failed write show at once, so the line can still go to standard error.
  if (out && std::fputs(line.c_str(), out) >= 0 && std::fflush(out) == 0) return 0;
  std::fputs(line.c_str(), stderr);
  return -1;
}

std::string printlog_path() {
  log_stream();
  return run_log().path;
}
