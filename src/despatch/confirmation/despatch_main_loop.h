// The order loop of the screen modes of despatch confirmation: the order
// chosen or named, its header shown and checked, its shipping details
// confirmed, and the order taken whole (F6) or line by line (F7).
#pragma once

struct despatch_run;

// The loop of the interactive mode (ended by F1 through finish, with status
// 4 when a failure kept an order from despatch, 1 after a table whose file
// failed) and of mode "I" (its one order): mode "I" returns 0 when the order
// is abandoned or refused, -1 after its despatch, 1 when a failure rolled
// it back.
int despatch_main_loop(despatch_run& run);

// L7050: "header_error" with the status code, then the end of the run.
[[noreturn]] void L7050();
