// The usage text of a program on the main loop: how to run it, its commands,
// the options and the settings it takes from the environment.
#pragma once

#include <cstdio>

#include "platform/globals/program_records.h"

// Writes the usage of the program (its name as run) with the commands of its
// table; in full also the options and the settings, otherwise a pointer to
// --help. A command "module:program" is followed by the text of the message
// "command_<program>" of its module, when the module's messages hold one.
void print_usage(std::FILE* out, const char* program, const command_entry* commands, bool full);
