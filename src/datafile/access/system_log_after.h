// The system log of a report a run writes while its transaction may be open
// (a posting's report): what is written with the run transaction open goes
// onto the log once the transaction has ended (told_after.h), committed or
// rolled back, in the order written, and a run that dies inside the
// transaction leaves none of it. The log never tells of a posting the
// tables do not hold.
#pragma once

#include <cstdio>

// sysopen's stream; with the run transaction open, a stream of the run's
// own whose text waits for the transaction's end. Null when the log cannot
// be opened (sysopen has said why).
FILE* system_log_open();

// Closes a stream system_log_open gave: 0, or -1 when none was given or it
// could not be written.
int system_log_close(FILE* log);
