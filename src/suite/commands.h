// The suite's version record, module record and command table: every
// program of the libraries, "module:program".
#pragma once

#include "platform/globals/program_records.h"

// The suite's version record, filled on the first call.
version_record* SUITE_Version();

// The version routine and the numbers 3, 0, 0.
extern const module_descriptor suite_module_record;

// The programs of the libraries, ended by an empty entry.
extern const command_entry suite_command_table[];
