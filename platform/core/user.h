// Who runs the program and on which device, as written into rows, locks
// and logs.
#pragma once

// The signed-on user: $CYCLOR_USER when set, else the login name of the
// process's user; at most 8 characters.
const char* ch_getuser();
// The login name of the process's own account (no setting can change it),
// at most 8 characters: who is named in records of deletions.
const char* os_account();

// The device of the run: $CYCLOR_DEVICE when set, else the terminal of
// standard input without "/dev/", else empty; at most 12 characters.
const char* getdev();
