// Despatch confirmation as a suite command.
#pragma once

// "op:despatch_confirm": the argument "mode,order,file" (all may be empty:
// the interactive run); a run that returns ends with its result as the
// exit status.
void despatch_confirm_program(const char* argument);
