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

// Whether the order's header keeps it out of the run: in a mode-2
// despatch-note run without the include-printed flag, a note already sent
// ("6") or, with "OPTPLHUNP" "YES" under DA0746 with DA0820, a transport
// plan made but not released (level "0", status other than "2"); with
// DA0609 and without EDI, a back order ("4").
bool note_order_passed_over(const note_run& run, const std::string& order_no);
