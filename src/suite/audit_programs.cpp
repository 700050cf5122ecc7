// The audit subsystem's programs as suite commands: the argument taken
// apart and the program entry called.
#include "src/suite/audit_programs.h"

#include <string>
#include <vector>

#include "src/audit/maintenance/generic_maintenance.h"
#include "src/suite/command_arguments.h"

void generic_maintenance_program(const char* argument) {
  const std::vector<std::string> parts = command_parts(argument, 4);
  generic_maintenance(parts[3].c_str(), parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
}
