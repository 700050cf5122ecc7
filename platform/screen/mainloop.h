// The main loop of a program: takes the command line, opens the screen and
// runs the one command it names from the program's command table.
//
//   program [-d DIR] [-k SCRIPT] [-c CAPTURE] COMMAND [ARGUMENT]
//
// -d names the master data directory, -k runs the keystroke script instead of
// the terminal, -c writes every screen waited on to the capture file.
#pragma once

#include <cstdint>

// A command's handler: gets the one argument (empty when none was given) and
// ends the run through finish.
using CommandHandler = void (*)(char* argument);

// One entry of a command table ("module:program" and its handler); the
// table ends with an entry of two nulls.
struct CommandEntry {
  const char* name;
  CommandHandler handler;
};

// The module record a program hands to the main loop: its version routine
// and three numbers. The main loop keeps it for the run; it gives the
// numbers no meaning of its own.
using VersionRoutine = void* (*)();
struct ModuleRecord {
  VersionRoutine version;
  std::int32_t number1;
  std::int32_t number2;
  std::int32_t number3;
};

// Runs the command; the run ends through finish (0 when the handler returns,
// non-zero on a faulty command line or an unknown command).
int tmain(int argc, char** argv, const char* title, const ModuleRecord* module, const CommandEntry* commands);

// The module record of the running program (null before tmain).
const ModuleRecord* running_module();
