// Despatch confirmation and despatch by pick list as suite commands.
#include "src/suite/despatch_programs.h"

#include <string>
#include <vector>

#include "platform/core/run.h"
#include "src/despatch/confirmation/despatch_confirm.h"
#include "src/despatch/pick_by_list/op_pick_by_list.h"
#include "src/suite/command_arguments.h"

void despatch_confirm_program(const char* argument) {
  const std::vector<std::string> parts = command_parts(argument, 3);
  finish(despatch_confirm(parts[0].c_str(), parts[1].c_str(), parts[2].c_str()));
}

void pick_by_list_program(const char*) { op_pick_by_list(); }
