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
// or after the usage was asked for, non-zero on a faulty command line or an
// unknown command, which name the fault).
int tmain(int argc, char** argv, const char* title, const module_descriptor* module,
          const command_entry* commands);
