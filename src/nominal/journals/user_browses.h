// The look-ups of users: the users who may authorise a value, the users of
// the nominal user-activity table, and the system's users.
#pragma once

// Each shows its users starting at the user given (8 characters and a NUL)
// and returns the key that ended the browse: 9 when a user was chosen, who
// is then written back into user.

// The users of nluact.m who may authorise the value today.
int nl_eligible_authoriser_browse(char* user, double value);
// The users of nluact.m; with authorisers_only, only those whose row allows
// authorising with a limit other than 0.
int nl_user_activity_browse(char* user, int authorisers_only);
// The system's users (the names of the user groups file).
int nl_system_user_browse(char* user);
// Offers the two lists (the nominal users, message "gl_users", or the
// system's users) and browses the one chosen: the browse's key, 0 when the
// operator chose neither.
int nl_choose_user_list(char* user);
