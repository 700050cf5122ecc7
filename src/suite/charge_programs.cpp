// The charge engine's programs as suite commands.
#include "src/suite/charge_programs.h"

#include "src/charges/maintenance/charge_scheme_entry.h"

void charge_scheme_entry_program(const char*) { charge_scheme_entry(); }
