// The start of a walk over rows that share a key's leading part.
#pragma once

// An exact read of a key that is no whole row key only places the handle
// before the first row at or after it: "no row" (missing, end of file) is
// its expected answer. False when the read failed otherwise (a failed table
// file, which the data layer keeps for the run's report); the status is
// then the read's.
bool walk_placed(int handle, char* key);

