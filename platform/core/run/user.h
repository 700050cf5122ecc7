// Who runs the program and on which device, as written into rows, locks
// and logs, and the user's group.
#pragma once

#include <string>
#include <vector>

// The signed-on user: the login name of the process's account (its number
// when the account has no name); in a test or demonstration company
// $CYCLOR_USER when it is set (run_overrides.h). At most 8 characters.
const char* ch_getuser();
// The login name of the process's own account (no setting can change it),
// at most 8 characters: who is named in records of deletions.
const char* os_account();

// The device of the run: $CYCLOR_DEVICE when set, else the terminal of
// standard input without "/dev/", else empty; at most 12 characters.
const char* getdev();

// Loads the signed-on user's record into the shared state at the start of a
// run: the user group (Get_ugroup) is the signed-on user's line of the
// company's file "<master data dir>/usergroups" (one "USER GROUP" a line,
// "#" starts a comment; names count on their first 8 characters, the first
// line of a name counts; a group has at most 4 characters), empty for a user
// the file does not list or when there is no such file. A file that cannot
// be read, or a line of another form, ends the run with a message naming it:
// a user's security grades never fall back to those of the empty group.
void getmurec();

// The system's users: the names the user groups file lists (above), each
// once, in the file's order; none without the file.
std::vector<std::string> system_users();
