// The suite commands of the charge engine: charge scheme maintenance.
#pragma once

// "op:charge_scheme_entry": the argument is not used.
void charge_scheme_entry_program(const char* argument);
