// The package's module record and command table, handed to the main loop.
#pragma once

#include "platform/globals/program_records.h"

// The version routine and the numbers 3, 0, 0.
extern const module_descriptor module_record;

// "op:opogen" and "op:recreprice", ended by an empty entry.
extern const command_entry command_table[];
