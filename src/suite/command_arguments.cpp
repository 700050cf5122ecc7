// The argument of a suite command taken apart at its commas, and the end
// of a command that refuses it.
#include "src/suite/command_arguments.h"

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"

std::vector<std::string> command_parts(const char* argument, std::size_t count) {
  std::vector<std::string> parts(count);
  const std::string text = argument ? argument : "";
  std::size_t at = 0;
  for (std::size_t i = 0; i < count && at <= text.size(); ++i) {
    const std::size_t comma = text.find(',', at);
    parts[i] = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return parts;
}

void command_refused(int status) { finish(dbi_storage_failure() ? exit_status::failed : status); }
