// Despatch confirmation: records what was actually despatched for orders
// awaiting despatch, on screen or for an order named by a caller.
#pragma once

// run_mode: "" interactive, "I" one order with the screen, "N" one order
// whole, "P" as "N" for despatch by pick list, "B" bulk, "A" an ASCII
// despatch file (file_name). Results: 0 for an order abandoned or refused
// in mode "I" and after an order despatched in mode "N"; -1 after a
// despatch in mode "I" or when the file of mode "A" cannot be opened; -3,
// -4, -5 the refusals of mode "A"; after a file run 0, or -2 when the run
// log holds a refusal. In modes "I" and "N" an order a failure kept from
// despatch (rolled back, or its header not read) gives 4, a table whose
// file failed 1; in modes "N" and "P" so does an order refused (held, on
// despatch hold, despatched already ...), and in mode "N" an order not on
// file gives 2 (in "P" 4: it was made ready to go). The interactive and
// bulk modes end the run through finish, with those statuses.
int despatch_confirm(const char* run_mode, const char* order_no, const char* file_name);
