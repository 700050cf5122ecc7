// Letting a run go on in the background.
#pragma once

// Detaches the run from the terminal: the operator's command ends at once
// with status 0 and gets the terminal back, while the run goes on in a
// process of its own, in a session of its own, with the terminal streams on
// /dev/null, the background flag set and nothing shown. Call it with no
// transaction open: every table is closed first, and the run opens again
// what it holds by handle, in either outcome. 0 in the run that goes on; -1
// when no process could be made, and the run goes on here, unattended all
// the same.
int release();
