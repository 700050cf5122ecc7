// The company whose nominal files a posting opens instead of the current
// company's, held for the run.
#pragma once

// Action 1 keeps the first 8 characters of the company as target, action 2
// clears it; both return -1. Any other action copies the target into the
// text (9 bytes) and returns -1 when one is held, else returns 0 and leaves
// the text alone.
int nl_target_company(char* company, int action);

// Opens the system-key table (sysdir.m) of the target company when one is
// held, else the current company's where the table directory places it, in
// the open mode given. The handle, -1 when it cannot be opened.
int nl_target_sysdir_open(int mode);
