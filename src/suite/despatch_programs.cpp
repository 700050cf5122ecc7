// Despatch confirmation and despatch by pick list as suite commands.
#include "src/suite/despatch_programs.h"

#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "src/despatch/confirmation/despatch_confirm.h"
#include "src/despatch/pick_by_list/op_pick_by_list.h"
#include "src/suite/command_arguments.h"

namespace {

// The exit status of a despatch confirmation's result: its statuses stand;
// the results it gives a caller become the run's status (-1 in mode "I" is
// an order despatched, in mode "A" a file that cannot be opened).
int despatch_run_status(const std::string& mode, int result) {
  switch (result) {
    case -1:
      return !mode.empty() && mode[0] == 'A' ? exit_status::failed : exit_status::done;
    case -2:
      return exit_status::with_errors;
    case -3:
      return exit_status::refused;  // mode "A" without its feature item
    case -4:
    case -5:
      return exit_status::failed;  // a setting the file run cannot work with
    default:
      return result;
  }
}

}  // namespace

void despatch_confirm_program(const char* argument) {
  const std::vector<std::string> parts = command_parts(argument, 3);
  finish(despatch_run_status(parts[0], despatch_confirm(parts[0].c_str(), parts[1].c_str(), parts[2].c_str())));
}

void pick_by_list_program(const char*) { op_pick_by_list(); }
