// Despatch confirmation and despatch by pick list as suite commands.
#pragma once

// "op:despatch_confirm": the argument "mode,order,file" (all may be empty:
// the interactive run); a run that returns ends with its result as the
// exit status.
void despatch_confirm_program(const char* argument);

// "op:op_pick_by_list": despatch by pick list (no argument).
void pick_by_list_program(const char* argument);
