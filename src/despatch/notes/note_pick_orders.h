// The orders of a picking list whose despatch or ship notes a run prints.
#pragma once

#include <string>

struct note_run;

// The next order of the run's picking list, reading the picking rows by
// their order-line key from the run's first order: rows of another list and
// of the order taken last are passed over, a row above the last order ends
// the list. A mode-2 despatch-note run without the include-printed flag
// passes over orders whose despatch note was sent ("6"); with feature
// DA0609 and without EDI, back orders ("4") are passed over. "" at the end.
std::string next_pick_list_order(note_run& run);
