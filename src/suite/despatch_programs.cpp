// Despatch confirmation as a suite command.
#include "src/suite/despatch_programs.h"

#include <string>
#include <vector>

#include "platform/core/run.h"
#include "src/despatch/confirmation/despatch_confirm.h"
#include "src/suite/command_arguments.h"

void despatch_confirm_program(const char* argument) {
  const std::vector<std::string> parts = command_parts(argument, 3);
  finish(despatch_confirm(parts[0].c_str(), parts[1].c_str(), parts[2].c_str()));
}
