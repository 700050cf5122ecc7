// The main loop of a program: takes the command line, opens the screen and
// runs the one command it names from the program's command table.
//
//   program [-d DIR] [-k SCRIPT] [-c CAPTURE] COMMAND [ARGUMENT]
//
// -d names the master data directory, -k runs the keystroke script instead of
// the terminal, -c writes every screen waited on to the capture file; -h or
// --help shows the usage and ends the run. Before the command runs, the
// signed-on user's group is loaded (getmurec) and the environment's
// stand-ins for the user and the clock are noted in the system log when the
// run uses them (run_overrides.h).
#pragma once

#include "platform/globals/program_records.h"

// Runs the command; the run ends through finish (0 when the handler returns
// or after the usage was asked for; exit_status::refused on a faulty command
// line, an unknown command or an argument given to a command that takes
// none, each named on standard error). A handler that refuses its argument
// ends with exit_status::refused, one stopped on a failure or a missing
// setting with exit_status::failed.
int tmain(int argc, char** argv, const char* title, const module_descriptor* module,
          const command_entry* commands);
