// The look-ups of the despatch-group entry screen (F2): open orders, their
// sections or their lines, several of which can be tagged.
#pragma once

#include "src/release/despatch_groups/despatch_entry_check.h"

// The look-up of the mode (orders, sections, lines) over orders of status 1
// to 6 that are not held; at most room rows can be tagged. On F9 the tagged
// keys fill the rows from the first one given onwards.
void despatch_entry_lookup(int mode, despatch_entry_field* rows, int room);
