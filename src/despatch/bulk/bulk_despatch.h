// The bulk despatch run of despatch confirmation (run mode "B"): lists of
// orders, or the orders of a transport load, despatched whole one after the
// other.
#pragma once

struct despatch_run;

// The whole bulk run, a local subroutine of the despatch run: each list is
// typed on form "bulk" and confirmed with F9 (F1 discards it and a new list
// starts); its orders are then read, despatched whole and completed, their
// progress shown on form "bulk_progress". F1 on an empty list ends the run
// (the first F1 after a sequence browse only starts the browse again).
void opbdesp(despatch_run& run);
