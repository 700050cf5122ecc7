// Letting a run go on in the background.
#pragma once

// Detaches the run from the terminal: the operator's command ends at once
// with status 0 and gets the terminal back, while the run goes on in a
// process of its own, in a session of its own, with the terminal streams on
// /dev/null, the background flag set and nothing shown. Call it with no
// transaction open; the run that goes on starts with no table open (a
// forked process never uses its parent's handles) and opens again what it
// holds by handle. 0 in the run that goes on; -1 when no process could be
// made, and the run goes on here, unattended all the same.
int release();
