// The audit subsystem's programs as suite commands: the argument taken
// apart and the program entry called.
#include "src/suite/audit_programs.h"

#include <string>
#include <vector>

#include "src/audit/maintenance/generic_maintenance.h"

namespace {

// The argument's comma-separated parts; missing ones are empty.
std::vector<std::string> parts_of(const char* argument, std::size_t count) {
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

}  // namespace

void generic_maintenance_program(const char* argument) {
  const std::vector<std::string> parts = parts_of(argument, 4);
  generic_maintenance(parts[3].c_str(), parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
}
